/*
 * Exercises NetworkTable through board detection and activation, node addition and removal, board
 * close and PDO slot lookups, plus its static mapping and EMCY-ring helpers and the tree label
 * formatters. The fixture builds a table and resets it with initialState before each test, and
 * placePdo fills a slot as discovery does so that removal and close act on real lists. Node
 * records stay at fixed places in the table, so a reference taken before removal or close still
 * reads the same record afterwards.
 */
#include "model/network_table.h"
#include "formatters/tree_labels.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/text_list_model.h"

namespace hvx {
namespace {

struct TableFixture : ::testing::Test {
  std::unique_ptr<NetworkTable> table = std::make_unique<NetworkTable>();
  void SetUp() override { table->initialState(); }

  // Places a PDO as node discovery does: COB-ID in the slot, fresh lists.
  void placePdo(int board, int id, PdoDirection direction, int slot, std::uint16_t cobId) {
    NodeRecord &node = table->node(board, id);
    PdoSlot &pdo = node.pdos(direction)[slot];
    pdo.CobId = cobId;
    pdo.DataLength = 2;
    NetworkTable::createPdoLists(pdo, direction);
    // The per-direction count is kept apart from the slots, so it is raised here by hand; removal
    // sets it back to 0.
    ++node.pdoCount(direction);
  }
};

// Before any detection every board has no EMCY list and every node is absent, has no lists and no
// NMT state, so slot 0 is free in both directions.
TEST_F(TableFixture, InitialStateHasNothingDetectedPresentOrListed) {
  for (int b = 0; b < kBoardCount; ++b) {
    const BoardRecord &board = table->board(b);
    EXPECT_FALSE(board.Detected);
    EXPECT_FALSE(board.Active);
    EXPECT_EQ(board.EmcyList, nullptr);
    for (const NodeRecord &node : board.Nodes) {
      ASSERT_FALSE(node.Present);
      ASSERT_EQ(node.NmtState, kNmtNone);
      ASSERT_EQ(node.EmcyCount, 0);
      ASSERT_EQ(node.TxMsgList, nullptr);
      ASSERT_EQ(NetworkTable::firstFreePdoSlot(node, PdoDirection::Rx), 0);
      ASSERT_EQ(NetworkTable::firstFreePdoSlot(node, PdoDirection::Tx), 0);
    }
  }
}

// detectBoard(16) fails, since 15 is the highest board the table accepts.
TEST_F(TableFixture, BoardsAreFoundByTheirSwitchNumber) {
  // Detected in the order 7, 2, 5: records 7, 2 and 5, and the lookups by
  // position count in ascending switch numbers.
  for (int s : {7, 2, 5})
    EXPECT_TRUE(table->detectBoard(s));
  EXPECT_FALSE(table->detectBoard(16));
  EXPECT_TRUE(table->board(7).Detected);
  // Detection creates the board's EMCY list.
  ASSERT_NE(table->board(7).EmcyList, nullptr);
  EXPECT_FALSE(table->board(0).Detected);

  // idleBoardAt(n) gives the n-th detected board that is not active, counted in ascending switch
  // number, and nullopt past the end.
  EXPECT_EQ(table->idleBoardAt(0), 2);
  EXPECT_EQ(table->idleBoardAt(1), 5);
  EXPECT_EQ(table->idleBoardAt(2), 7);
  EXPECT_EQ(table->idleBoardAt(3), std::nullopt);
  EXPECT_EQ(table->activeBoardAt(0), std::nullopt);

  // Activating board 5 moves it from the idle to the active positions, so idle position 1 becomes
  // board 7.
  table->activateBoard(5, 5);
  EXPECT_EQ(table->activeBoardAt(0), 5);
  EXPECT_EQ(table->idleBoardAt(1), 7);
  EXPECT_EQ(table->lowestActiveBoard(), 5);
  EXPECT_EQ(table->idleBoardAt(-1), std::nullopt);
}

// Slots 0, 1 and 3 are used, so the lowest free slot is 2; a lookup searches one direction only,
// and COB-ID 0 never matches a slot.
TEST_F(TableFixture, FirstFreeSlotAndSlotByCobId) {
  table->detectBoard(0);
  table->activateBoard(0, 3);
  ASSERT_TRUE(table->addNode(0, 5));
  NodeRecord &node = table->node(0, 5);
  placePdo(0, 5, PdoDirection::Rx, 0, 0x205);
  placePdo(0, 5, PdoDirection::Rx, 1, 0x305);
  placePdo(0, 5, PdoDirection::Rx, 3, 0x405);
  EXPECT_EQ(node.RxPdoCount, 3);
  EXPECT_EQ(NetworkTable::firstFreePdoSlot(node, PdoDirection::Rx), 2);
  EXPECT_EQ(NetworkTable::firstFreePdoSlot(node, PdoDirection::Tx), 0);
  EXPECT_EQ(NetworkTable::pdoSlotByCobId(node, PdoDirection::Rx, 0x405), 3);
  EXPECT_EQ(NetworkTable::pdoSlotByCobId(node, PdoDirection::Rx, 0x505), kNoPdoSlot);
  EXPECT_EQ(NetworkTable::pdoSlotByCobId(node, PdoDirection::Rx, 0), kNoPdoSlot);
  EXPECT_EQ(NetworkTable::pdoSlotByCobId(node, PdoDirection::Tx, 0x405), kNoPdoSlot);
  // Only the COB-IDs are set and TxPdoCount stays 0, so the result shows that firstFreePdoSlot
  // reads the slots, not the count.
  for (int slot = 0; slot < kPdoSlotCount; ++slot)
    node.TxPdo[slot].CobId = 0x180 + slot + 1;
  EXPECT_EQ(NetworkTable::firstFreePdoSlot(node, PdoDirection::Tx), kNoPdoSlot);
}

// Removal clears the used slots' COB-IDs and lists, the node's own lists, its guard time and NMT
// state. The SYNC and EMCY COB-IDs and the EMCY texts survive.
TEST_F(TableFixture, NodeRemovalFreesExactlyTheUsedSlotsAndKeepsEmcyData) {
  table->detectBoard(1);
  table->activateBoard(1, 3);
  ASSERT_TRUE(table->addNode(1, 9));
  NodeRecord &node = table->node(1, 9);
  for (int slot : {0, 2, 5})
    placePdo(1, 9, PdoDirection::Rx, slot, 0x200 + slot + 1);
  placePdo(1, 9, PdoDirection::Tx, 4, 0x189);
  // Slot 1 was never used, and its TxType is checked after removal to be left as it was.
  node.RxPdo[1].TxType = 0xFE;  // a free slot's leftovers are not touched
  node.SyncCobId = 0x80;
  node.EmcyCobId = 0x89;
  NetworkTable::addEmcyText(node, QStringLiteral("emcy 1"));
  node.GuardTime = 100;

  ASSERT_TRUE(table->removeNode(1, 9));
  EXPECT_FALSE(node.Present);
  EXPECT_EQ(table->board(1).NodeCount, 0);
  EXPECT_EQ(node.RxPdoCount, 0);
  EXPECT_EQ(node.TxPdoCount, 0);
  for (int slot = 0; slot < kPdoSlotCount; ++slot) {
    EXPECT_FALSE(node.RxPdo[slot].used()) << slot;
    EXPECT_EQ(node.RxPdo[slot].MsgList, nullptr) << slot;
    EXPECT_EQ(node.RxPdo[slot].HistoryList, nullptr) << slot;
    EXPECT_EQ(node.TxPdo[slot].MsgList, nullptr) << slot;
  }
  EXPECT_EQ(node.RxPdo[1].TxType, 0xFE);
  EXPECT_EQ(node.RxMsgList, nullptr);
  EXPECT_EQ(node.TxMsgList, nullptr);
  EXPECT_EQ(node.SdoList, nullptr);
  EXPECT_EQ(node.SdoResponseList, nullptr);
  EXPECT_EQ(node.GuardTime, 0);
  EXPECT_EQ(node.NmtState, kNmtNone);
  EXPECT_EQ(node.SyncCobId, 0x80);
  EXPECT_EQ(node.EmcyCobId, 0x89);
  EXPECT_EQ(NetworkTable::emcyTexts(node), QStringList({"emcy 1"}));
  EXPECT_FALSE(table->removeNode(1, 9));  // not present any more
}

// A re-added node gets new, empty lists and a zero response count, and it starts Operational. Only
// the SDO response list is unsorted. EMCY texts from before removal are still there.
TEST_F(TableFixture, AReAddedNodeGetsFreshListsAndItsEmcyTexts) {
  table->detectBoard(0);
  table->activateBoard(0, 0);
  ASSERT_TRUE(table->addNode(0, 3));
  NodeRecord &node = table->node(0, 3);
  node.TxMsgList->add(QStringLiteral("0000000001.0000 -- 183 -- XX"));
  node.SdoResponseList->add(QStringLiteral("response"));
  node.SdoResponseCount = 4;
  NetworkTable::addEmcyText(node, QStringLiteral("before removal"));
  EXPECT_FALSE(table->addNode(0, 3));  // already present
  ASSERT_TRUE(table->removeNode(0, 3));
  ASSERT_TRUE(table->addNode(0, 3));
  // The same reference still works, because addNode refills the record in place.
  ASSERT_NE(node.TxMsgList, nullptr);
  EXPECT_EQ(node.TxMsgList->count(), 0);
  EXPECT_EQ(node.SdoResponseList->count(), 0);
  EXPECT_TRUE(node.RxMsgList->isSorted());
  EXPECT_TRUE(node.RxHistoryList->isSorted());
  EXPECT_TRUE(node.SdoList->isSorted());
  EXPECT_TRUE(node.TxMsgList->isSorted());
  EXPECT_FALSE(node.SdoResponseList->isSorted());
  EXPECT_EQ(node.SdoResponseCount, 0u);
  EXPECT_EQ(node.NmtState, canopen::kStateOperational);
  EXPECT_EQ(NetworkTable::emcyTexts(node), QStringList({"before removal"}));
  // Node ids 0 and 128 fall outside 1..127 and are refused.
  EXPECT_FALSE(table->addNode(0, 0));
  EXPECT_FALSE(table->addNode(0, 128));
}

// closeBoard clears every node of the board, including EMCY texts that removal kept (node 12). It
// empties the board's EMCY list but keeps the list, and the board stays detected with baud index
// 0. Board 3 is left as it was.
TEST_F(TableFixture, BoardCloseCleansEveryNodeAndClearsEmcyTexts) {
  for (int s : {2, 3}) {
    table->detectBoard(s);
    table->activateBoard(s, 4);
    ASSERT_TRUE(table->addNode(s, 10));
    placePdo(s, 10, PdoDirection::Tx, 0, 0x18A);
    NetworkTable::addEmcyText(table->node(s, 10), QStringLiteral("emcy"));
  }
  ASSERT_TRUE(table->addNode(2, 11));
  ASSERT_TRUE(table->addNode(2, 12));
  NetworkTable::addEmcyText(table->node(2, 12), QStringLiteral("kept by removal"));
  ASSERT_TRUE(table->removeNode(2, 12));
  table->board(2).EmcyList->add(QStringLiteral("board emcy"));

  table->closeBoard(2);
  const BoardRecord &closed = table->board(2);
  EXPECT_FALSE(closed.Active);
  EXPECT_EQ(closed.NodeCount, 0);
  EXPECT_EQ(closed.BaudIndex, 0);
  ASSERT_NE(closed.EmcyList, nullptr);  // lives until exit, emptied
  EXPECT_EQ(closed.EmcyList->count(), 0);
  EXPECT_TRUE(closed.Detected);
  for (int id : {10, 11, 12}) {
    const NodeRecord &node = closed.Nodes[id];
    EXPECT_FALSE(node.Present) << id;
    EXPECT_EQ(node.EmcyCount, 0) << id;
    EXPECT_EQ(node.EmcyHead, 0) << id;
    EXPECT_EQ(node.TxMsgList, nullptr) << id;
    EXPECT_FALSE(node.TxPdo[0].used()) << id;
  }
  // The other board is untouched.
  const NodeRecord &other = table->node(3, 10);
  EXPECT_TRUE(other.Present);
  EXPECT_TRUE(other.TxPdo[0].used());
  EXPECT_EQ(NetworkTable::emcyTexts(other), QStringList({"emcy"}));
  EXPECT_EQ(table->board(3).NodeCount, 1);
}

// Closing frees the lists that both models show, and each model drops its pointer instead of
// reading freed lists; a later flush still finds no rows.
TEST_F(TableFixture, AModelShowingARemovedNodesListDetaches) {
  table->detectBoard(0);
  table->activateBoard(0, 0);
  ASSERT_TRUE(table->addNode(0, 4));
  placePdo(0, 4, PdoDirection::Tx, 0, 0x184);
  TextListModel nodeModel;
  TextListModel pdoModel;
  nodeModel.setList(table->node(0, 4).TxMsgList.get());
  pdoModel.setList(table->node(0, 4).TxPdo[0].MsgList.get());
  table->node(0, 4).TxMsgList->add(QStringLiteral("line"));
  table->closeBoard(0);
  EXPECT_EQ(nodeModel.list(), nullptr);
  EXPECT_EQ(pdoModel.list(), nullptr);
  EXPECT_EQ(nodeModel.rowCount(), 0);
  nodeModel.flush();
  EXPECT_EQ(nodeModel.rowCount(), 0);
}

// Each 32-bit entry is split into index high and low bytes, sub-index and bit length, and the
// counts are clipped to 8 entries and 8 bytes.
TEST(Mapping, EntriesAreSplitByByteAndCountsStayWithinEightPlaces) {
  PdoSlot pdo;
  // 0x6200 sub 1, 8 bits; 0x6411 sub 2, 16 bits
  const std::uint32_t mapping[12] = {0x62000108, 0x64110210};
  NetworkTable::storeMapping(pdo, 2, 3, mapping);
  EXPECT_EQ(pdo.EntryCount, 2);
  EXPECT_EQ(pdo.DataLength, 3);
  EXPECT_EQ(pdo.EntryBits[0], 0x08);
  EXPECT_EQ(pdo.EntrySubIndex[0], 0x01);
  EXPECT_EQ(pdo.EntryIndexLo[0], 0x00);
  EXPECT_EQ(pdo.EntryIndexHi[0], 0x62);
  EXPECT_EQ(pdo.EntryBits[1], 0x10);
  EXPECT_EQ(pdo.EntryIndexLo[1], 0x11);
  EXPECT_EQ(pdo.EntryIndexHi[1], 0x64);

  // Of twelve entries only eight are kept; entry 7 holds the value 8, whose low byte is its bit
  // length.
  const std::uint32_t many[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  NetworkTable::storeMapping(pdo, 12, 40, many);  // a reply claiming more than a PDO holds
  EXPECT_EQ(pdo.EntryCount, 8);
  EXPECT_EQ(pdo.DataLength, 8);
  EXPECT_EQ(pdo.EntryBits[7], 8);
}

// The ring holds ten texts: the eleventh overwrites the oldest and moves EmcyHead to 1, the oldest
// kept, and emcyTexts returns oldest first.
TEST(EmcyRing, KeepsTheLastTenOldestFirst) {
  NodeRecord node;
  for (int i = 1; i <= 11; ++i)
    NetworkTable::addEmcyText(node, QString("msg %1").arg(i));
  EXPECT_EQ(node.EmcyCount, 10);
  EXPECT_EQ(node.EmcyHead, 1);
  const QStringList texts = NetworkTable::emcyTexts(node);
  ASSERT_EQ(texts.size(), 10);
  EXPECT_EQ(texts.first(), "msg 2");
  EXPECT_EQ(texts.last(), "msg 11");
}

// Reading starts at EmcyHead and wraps from index 9 to 0.
TEST(EmcyRing, ReadsFromTheHeadWrapping) {
  NodeRecord node;
  for (int i = 0; i < 10; ++i)
    node.EmcyTexts[i] = QString::number(i);
  node.EmcyCount = 10;
  node.EmcyHead = 7;
  EXPECT_EQ(NetworkTable::emcyTexts(node),
            QStringList({"7", "8", "9", "0", "1", "2", "3", "4", "5", "6"}));
}

// Valid pairs are boards 0..15 and nodes 1..127, and slots 0..kPdoSlotCount-1. activeBoard is true
// only once a board is both detected and activated, and presentNode returns the record, const or
// not, only while the node is present.
TEST_F(TableFixture, ValidityChecksRejectNumbersOutsideTheTableAndAbsentNodes) {
  struct Case {
    int board, node;
    bool valid;
  };
  for (const Case c :
       {Case{0, 1, true}, Case{15, 127, true}, Case{-1, 1, false}, Case{16, 1, false},
        Case{0, 0, false}, Case{0, 128, false}, Case{0, -5, false}}) {
    EXPECT_EQ(NetworkTable::validNode(c.board, c.node), c.valid) << c.board << "/" << c.node;
    // No node is present yet: even a valid pair has no present record.
    EXPECT_EQ(table->presentNode(c.board, c.node), nullptr) << c.board << "/" << c.node;
  }
  for (const int slot : {-1, kPdoSlotCount})
    EXPECT_FALSE(NetworkTable::validPdoSlot(slot));
  for (const int slot : {0, kPdoSlotCount - 1})
    EXPECT_TRUE(NetworkTable::validPdoSlot(slot));

  for (const int board : {-1, 0, 15, 16})
    EXPECT_FALSE(table->activeBoard(board)) << board;
  ASSERT_TRUE(table->detectBoard(15));
  EXPECT_FALSE(table->activeBoard(15));  // detected only
  table->activateBoard(15, 0);
  EXPECT_TRUE(table->activeBoard(15));

  ASSERT_TRUE(table->addNode(15, 127));
  EXPECT_EQ(table->presentNode(15, 127), &table->node(15, 127));
  const NetworkTable &shown = *table;
  EXPECT_EQ(shown.presentNode(15, 127), &shown.node(15, 127));
  ASSERT_TRUE(table->removeNode(15, 127));
  EXPECT_EQ(table->presentNode(15, 127), nullptr);
}

// The device name is appended only when HasDeviceName is set, even if it is empty. The board
// number has two digits, the SYNC label keeps the lower-case "0x" form, and PDO labels use
// upper-case hex.
TEST(TreeLabel, NodeLabelCarriesTheDeviceNameOnlyWhenItWasRead) {
  NodeRecord node;
  EXPECT_EQ(nodeItemLabel(7, node), QStringLiteral("Node 7"));
  node.HasDeviceName = 1;
  node.DeviceName = QStringLiteral("IO-Module");
  EXPECT_EQ(nodeItemLabel(12, node), QStringLiteral("Node 12: IO-Module"));
  node.DeviceName.clear();  // an empty name that was read is still a name
  EXPECT_EQ(nodeItemLabel(12, node), QStringLiteral("Node 12: "));
  EXPECT_EQ(boardItemLabel(3), QStringLiteral("CANopen Master Board 03"));
  EXPECT_EQ(syncItemLabel(0x80), QStringLiteral("CSYNC ID: 0x80"));
  EXPECT_EQ(pdoItemLabel(0x1A1), QStringLiteral("0x1A1"));
}

}  // namespace
}  // namespace hvx
