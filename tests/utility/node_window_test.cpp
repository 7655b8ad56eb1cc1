// The node window and node discovery: add, remove, build, refresh.
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <QtTest/QTest>
#include "commissioning/node_operations.h"
#include "common/list_selection.h"
#include "common/text_view.h"
#include "mainwindow/network_tree.h"
#include "model/text_list_model.h"
#include "panels/grp_noderx.h"
#include "panels/grp_nodetx.h"
#include "panels/pag_pdosdo.h"

#include "utility_fixture.h"

using namespace hvx;

namespace {

// A mapping answer for a PDO: its number and its entries as 32-bit values.
fake_halvex::Mapping mapping(std::uint8_t pdoNumber, std::uint8_t dataLength,
                             std::vector<std::uint32_t> entries) {
  fake_halvex::Mapping m;
  m.pdoNumber = pdoNumber;
  // The entry count is always taken from the vector's size, so a caller never states it twice:
  // mapping(0, 2, {a, b}) gives entryCount 2 and dataLength 2.
  m.entryCount = static_cast<std::uint8_t>(entries.size());
  m.dataLength = dataLength;
  m.mapping = std::move(entries);
  return m;
}

}  // namespace

class NodeTest : public UtilityTest {
 protected:
  // Detects boards 5 and 2 but activates only board 5, so nodes are scripted and added on board 5
  // while board 2 is still listed.
  void startWithBoard5() {
    start({5, 2});
    activate(5);
  }
};

TEST_F(NodeTest, OnlineNodesAreListedByIdWhateverTheirNames) {
  startWithBoard5();
  scriptNode(5, 2, {.name = "zeta"});
  scriptNode(5, 10, {.name = "alpha"});
  addNode(2);
  addNode(10);
  // The online list is ordered by id with three-digit labels and no names, so "Node 002" comes
  // before "Node 010" even though "zeta" sorts after "alpha".
  EXPECT_EQ(lines(child<QListWidget>(w->node, "List_enNode")),
            (QStringList{"Node 002", "Node 010"}));
  // The list of nodes not added holds the other 125 ids: the 127 node ids less the two added.
  EXPECT_EQ(child<QListWidget>(w->node, "List_disNode")->count(), 125);
  // The board record's NodeCount follows the adds.
  EXPECT_EQ(table->board(5).NodeCount, 2);
  // The tree sorts by label: "Node 10: alpha" before "Node 2: zeta".
  EXPECT_EQ(childTexts(boardItem(5)), (QStringList{"Node 10: alpha", "Node 2: zeta"}));
}

TEST_F(NodeTest, BuildFillsTheRecordAndTheSubtree) {
  startWithBoard5();
  scriptNode(5, 3,
             {.name = "IO-Modul",
              .syncCobId = 0x80,
              .emcyCobId = 0x83,
              .rx = {0x203, 0x303},
              .tx = {0x183},
              .doCount = 2,
              .diCount = 1});
  // The guard time read from 0x100C sub 0 is expected to end up in GuardTime.
  fake_halvex::setSdoRead(5, 3, 0x100C, 0, fake_halvex::sdoValue(0x100C, 0, 0x1234));
  // Tx PDO 0x183 gets a one-entry mapping of one byte; its entry's index high byte, 0x60, is what
  // EntryIndexHi[0] must hold.
  fake_halvex::setMapping(5, 0x183, mapping(0, 1, {0x60000108}));
  // Sub 2 and sub 5 of 0x1800 answer for the first Tx PDO, giving its TxType 0xFE and EventTimer
  // 250.
  fake_halvex::setSdoRead(5, 3, 0x1800, 2, fake_halvex::sdoValue(0x1800, 2, 0xFE));
  fake_halvex::setSdoRead(5, 3, 0x1800, 5, fake_halvex::sdoValue(0x1800, 5, 250));
  // Only 0x203 has a scripted mapping, so the mapping query for 0x303 fails and its slot keeps
  // just the COB-ID.
  fake_halvex::setMapping(5, 0x203, mapping(0, 2, {0x62000108, 0x62000208}));
  addNode(3);

  const NodeRecord &n = node(5, 3);
  EXPECT_EQ(n.Present, 1);
  EXPECT_EQ(n.NmtState, canopen::kStateOperational);
  EXPECT_EQ(n.GuardTime, 0x1234);
  EXPECT_EQ(n.DoCount, 2);
  EXPECT_EQ(n.DiCount, 1);
  EXPECT_EQ(n.AoCount, 0);
  EXPECT_EQ(n.RxPdoCount, 2);
  EXPECT_EQ(n.TxPdoCount, 1);
  EXPECT_EQ(n.TxPdo[0].TxType, 0xFE);
  EXPECT_EQ(n.TxPdo[0].EventTimer, 250);
  EXPECT_EQ(n.TxPdo[0].EntryCount, 1);
  EXPECT_EQ(n.TxPdo[0].EntryIndexHi[0], 0x60);
  EXPECT_EQ(n.RxPdo[0].DataLength, 2);
  EXPECT_EQ(n.RxPdo[0].TxType, 0xFF);   // the read was not answered
  EXPECT_EQ(n.RxPdo[1].EntryCount, 0);  // the mapping query failed: COB-ID only
  // A slot whose mapping query failed still gets its message list.
  EXPECT_NE(n.RxPdo[1].MsgList, nullptr);

  ASSERT_NE(nodeItem(5, 3), nullptr);
  EXPECT_EQ(nodeItem(5, 3)->text(0), QStringLiteral("Node 3: IO-Modul"));
  // The node's subtree puts the sync and EMCY COB-IDs before the Rx and Tx folders.
  EXPECT_EQ(childTexts(nodeItem(5, 3)),
            (QStringList{"CSYNC ID: 0x80", "EMCY ID: 0x83", "Rx PDO:", "Tx PDO:"}));
  EXPECT_EQ(childTexts(folderItem(5, 3, PdoDirection::Rx)), (QStringList{"0x203", "0x303"}));
  EXPECT_EQ(childTexts(folderItem(5, 3, PdoDirection::Tx)), QStringList{"0x183"});
  // After the build, the new node is selected and expanded, and so is its Rx folder.
  EXPECT_EQ(main->tree()->selectedItem(), nodeItem(5, 3));
  EXPECT_TRUE(nodeItem(5, 3)->isExpanded());
  EXPECT_TRUE(folderItem(5, 3, PdoDirection::Rx)->isExpanded());
  // None of the partial failures above raises a dialog.
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(NodeTest, ANodeWithoutNameOrIoObjectsGetsDefaults) {
  startWithBoard5();
  scriptNode(5, 7, {});
  // An abort on 0x6200 sub 0 must leave DoCount at 0 rather than fail the build.
  fake_halvex::setSdoRead(5, 7, 0x6200, 0, fake_halvex::sdoAbort(0x6200, 0, 0x06020000));
  // A reply with result 121 and no data must leave GuardTime at 0, and an empty name gives the
  // label "Node 7".
  fake_halvex::setSdoRead(5, 7, 0x100C, 0, fake_halvex::SdoReply{121, {}});
  addNode(7);
  EXPECT_EQ(nodeItem(5, 7)->text(0), QStringLiteral("Node 7"));
  EXPECT_EQ(node(5, 7).DoCount, 0);
  EXPECT_EQ(node(5, 7).GuardTime, 0);
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(NodeTest, FortyReportedReceivePdosGiveOneWarningAndThirtyTwoSlots) {
  startWithBoard5();
  NodeScript script{.name = "big"};
  // Scripts the COB-IDs 0x200 to 0x227, eight more than the slots hold.
  for (int i = 0; i < 40; ++i)
    script.rx.push_back(static_cast<std::uint16_t>(0x200 + i));
  scriptNode(5, 4, script);
  addNode(4);
  EXPECT_EQ(messageTexts(), QStringList{"Number of Rx PDO are more than 32!"});
  EXPECT_EQ(recorder.messages[0].caption, QStringLiteral("Warning"));
  EXPECT_EQ(recorder.messages[0].icon, MessageIcon::Warning);
  EXPECT_EQ(node(5, 4).RxPdoCount, 32);
  // Slot i holds 0x200 + i, so the first 32 reported are kept in their order and the last eight
  // are dropped.
  for (int slot = 0; slot < 32; ++slot)
    EXPECT_EQ(node(5, 4).RxPdo[slot].CobId, 0x200 + slot);
  EXPECT_EQ(folderItem(5, 4, PdoDirection::Rx)->childCount(), 32);
}

TEST_F(NodeTest, FailedCobIdQueryLeavesAPresentNodeWithoutTreeItems) {
  startWithBoard5();
  scriptNode(5, 6, {.name = "mute"});
  // A failing result for the COB-ID query: the node is still marked present but gets no tree item.
  fake_halvex::CobIdInfo failing;
  failing.result = 121;
  fake_halvex::setCobIdInfo(5, 6, failing);
  addNode(6);
  EXPECT_EQ(messageTexts(), QStringList{"Get COB ID info failure, error = 121"});
  EXPECT_EQ(recorder.messages[0].caption, QStringLiteral("Error"));
  EXPECT_EQ(node(5, 6).Present, 1);
  EXPECT_EQ(nodeItem(5, 6), nullptr);
  EXPECT_EQ(boardItem(5)->childCount(), 0);

  // Refresh and removal treat the missing item as absent.
  NodeOperations(*w->commissioning).refresh(5, 6);
  EXPECT_EQ(nodeItem(5, 6), nullptr);
  // Removal must still clear Present and the online list when there is no tree item to delete.
  removeNode(6);
  EXPECT_EQ(node(5, 6).Present, 0);
  EXPECT_EQ(lines(child<QListWidget>(w->node, "List_enNode")), QStringList{});
}

TEST_F(NodeTest, RemovingANodeFreesExactlyItsUsedSlots) {
  startWithBoard5();
  scriptNode(5, 8, {.name = "n", .rx = {0x208, 0x308, 0x408}});
  addNode(8);
  // Slots 0, 2 and 5 used, as after PDOs were removed and added.
  NodeRecord &n = node(5, 8);
  // Swapping slot 1 with the empty slot 5 leaves a gap, so removal cannot rely on the used slots
  // being contiguous.
  std::swap(n.RxPdo[1], n.RxPdo[5]);
  ASSERT_EQ(n.RxPdo[5].CobId, 0x308);
  removeNode(8);
  EXPECT_EQ(n.Present, 0);
  EXPECT_EQ(n.RxPdoCount, 0);
  // Each used slot must lose both its COB-ID and its message list.
  for (int slot : {0, 2, 5}) {
    EXPECT_EQ(n.RxPdo[slot].CobId, 0) << slot;
    EXPECT_EQ(n.RxPdo[slot].MsgList, nullptr) << slot;
  }
  EXPECT_EQ(nodeItem(5, 8), nullptr);
  EXPECT_EQ(boardItem(5)->childCount(), 0);
  // NodeCount drops back to 0 along with the tree item and the online list.
  EXPECT_EQ(table->board(5).NodeCount, 0);
  EXPECT_EQ(lines(child<QListWidget>(w->node, "List_enNode")), QStringList{});
}

TEST_F(NodeTest, ARemovedAndReaddedNodeGetsFreshListsButKeepsItsEmcyTexts) {
  startWithBoard5();
  scriptNode(5, 9, {.name = "n", .tx = {0x189}});
  addNode(9);
  // Lines are put into the node's lists so that the re-add can be seen to start them empty.
  node(5, 9).TxMsgList->add(QStringLiteral("0000000001.0000 -- 189 -- 01   "));
  node(5, 9).TxPdo[0].MsgList->add(QStringLiteral("0000000001.0000  --  01   "));
  // The EMCY text is stored through NetworkTable on the record, and it must survive a remove and
  // re-add.
  NetworkTable::addEmcyText(node(5, 9), QStringLiteral("089 -- 10 82 11 00 00 00 00 00"));
  click(nodeItem(5, 9));  // the node's lists are on show
  removeNode(9);
  EXPECT_EQ(lineModel(child<QTableView>(main, "List_NodeTxMsg"))->list(),
            nullptr);  // the view let go of the list
  addNode(9);
  EXPECT_EQ(node(5, 9).TxMsgList->count(), 0);
  EXPECT_EQ(node(5, 9).TxPdo[0].MsgList->count(), 0);
  EXPECT_EQ(NetworkTable::emcyTexts(node(5, 9)), QStringList{"089 -- 10 82 11 00 00 00 00 00"});

  // Closing and re-activating the board clears the EMCY texts, which a remove and add alone do
  // not.
  closeBoard(5);
  activate(5);
  addNode(9);
  EXPECT_TRUE(NetworkTable::emcyTexts(node(5, 9)).isEmpty());
}

TEST_F(NodeTest, NodeWindowFailuresAndMissingSelection) {
  startWithBoard5();
  scriptNode(5, 1, {.name = "n"});
  // pushResult queues a single failing result, so the first add fails and the second goes through.
  fake_halvex::pushResult("HALVEX_AddNode", 121);
  addNode(1);
  EXPECT_EQ(node(5, 1).Present, 0);
  addNode(1);
  // In the same way, only this removal fails, and the node stays present.
  fake_halvex::pushResult("HALVEX_RemoveNode", 121);
  removeNode(1);
  EXPECT_EQ(node(5, 1).Present, 1);
  // Row -1 clears the selection, so both buttons report the missing selection instead of calling
  // the library.
  selectRow(child<QListWidget>(w->node, "List_disNode"), -1);
  child<QPushButton>(w->node, "BBtn_AddNode")->click();
  selectRow(child<QListWidget>(w->node, "List_enNode"), -1);
  child<QPushButton>(w->node, "BBtn_RemoveNode")->click();
  EXPECT_EQ(messageTexts(),
            (QStringList{"Node add failure, error = 121", "Node remove failure, error = 121",
                         "No slave is selected", "No slave is selected"}));
  // The third message is the first missing-selection warning.
  EXPECT_EQ(recorder.messages[2].caption, QStringLiteral("Warning"));
}

TEST_F(NodeTest, RefreshKeepsRemainingPdosAndPutsANewOneIntoTheLowestFreeSlot) {
  startWithBoard5();
  // Slots 0 to 3 hold 0x205, 0x201, 0x305 and 0x405 in the order reported.
  scriptNode(5, 5, {.name = "n", .rx = {0x205, 0x201, 0x305, 0x405}});
  addNode(5);
  NodeRecord &n = node(5, 5);
  // Lines in the lists of PDOs that remain, to show that refresh keeps those lists.
  n.RxPdo[0].MsgList->add(QStringLiteral("205 - 1 - 01   :kept"));
  n.RxPdo[3].HistoryList->add(QStringLiteral("0001 - 405 - 01 - x"));

  // The refreshed answer drops 0x201 and adds 0x301. The three that remain must stay in their
  // slots with their lists, and 0x301 must take slot 1, the lowest free one.
  scriptNode(5, 5, {.name = "n", .rx = {0x205, 0x305, 0x405, 0x301}});
  // The recorder answers the refresh question with yes.
  recorder.answers = {true};
  click(nodeItem(5, 5));
  // A real double click on the tree, so that the tree's wiring is part of the case.
  main->show();
  QTreeWidget *tree = main->tree();
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                     tree->visualItemRect(nodeItem(5, 5)).center());

  ASSERT_EQ(recorder.questions.size(), 1u);
  EXPECT_EQ(recorder.questions[0].text,
            QStringLiteral("Do you want to refresh Board 5 - Node 5 ?"));
  EXPECT_EQ(recorder.questions[0].caption, QStringLiteral("Refresh Node"));
  EXPECT_EQ(n.RxPdo[0].CobId, 0x205);
  EXPECT_EQ(n.RxPdo[1].CobId, 0x301);  // the freed slot of 0x201, with empty lists
  EXPECT_EQ(n.RxPdo[1].MsgList->count(), 0);
  EXPECT_EQ(n.RxPdo[2].CobId, 0x305);
  EXPECT_EQ(n.RxPdo[3].CobId, 0x405);
  EXPECT_EQ(n.RxPdo[0].MsgList->lines(), QStringList{"205 - 1 - 01   :kept"});
  EXPECT_EQ(n.RxPdo[3].HistoryList->count(), 1);
  EXPECT_EQ(n.RxPdoCount, 4);
  EXPECT_EQ(childTexts(folderItem(5, 5, PdoDirection::Rx)),
            (QStringList{"0x205", "0x301", "0x305", "0x405"}));
  // Each tree item shows its slot's COB-ID in unpadded hex, for example 0x301 as "0x301".
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(pdoItem(5, 5, PdoDirection::Rx, slot)->text(0),
              QString::asprintf("0x%X", n.RxPdo[slot].CobId));
  }
  // Node 5 selected and expanded, its panels shown.
  EXPECT_EQ(main->tree()->selectedItem(), nodeItem(5, 5));
  EXPECT_TRUE(nodeItem(5, 5)->isExpanded());
  EXPECT_FALSE(child<Pag_PDOSDO>(main, "Pag_PDOSDO")->isHidden());
  EXPECT_EQ(child<Grp_NodeRx>(main, "Grp_NodeRx")->title(), QStringLiteral("Rx List - Node 5"));
}

TEST_F(NodeTest, RefreshAnsweredNoOrWithABoardOrNothingSelectedDoesNothing) {
  startWithBoard5();
  scriptNode(5, 5, {.name = "n"});
  addNode(5);
  // Calls are cleared so the counts below measure only the refresh attempts.
  fake_halvex::clearCalls();
  // This time the refresh question is answered no.
  recorder.answers = {false};
  click(nodeItem(5, 5));
  // The double-click handler is called directly; it asks once, and the answer no stops the
  // refresh.
  main->OnDblTreeClick();
  EXPECT_EQ(recorder.questions.size(), 1u);

  // With a board selected, and then with nothing selected, the Refresh button asks nothing and
  // queries nothing.
  click(boardItem(5));
  child<QToolButton>(main, "BBtn_Refresh")->click();
  main->tree()->setCurrentItem(nullptr);
  main->tree()->clearSelection();
  child<QToolButton>(main, "BBtn_Refresh")->click();
  EXPECT_EQ(recorder.questions.size(), 1u);
  // No COB-ID or SDO query at all shows that none of the three attempts reached the library.
  EXPECT_EQ(fake_halvex::callCount("HALVEX_COBIDInfo"), 0u);
  EXPECT_EQ(fake_halvex::callCount("HALVEX_SDOReadData"), 0u);
}

TEST_F(NodeTest, SwitchingBoardsRefreshesTheNodeWindow) {
  start({5, 2});
  activate(5);
  // Both boards are activated, so switching between them is a real change of the active board.
  activate(2);
  scriptNode(5, 4, {.name = "n", .tx = {0x184}});
  // Board 5 is shown in the node window before its node is added.
  click(boardItem(5));
  addNode(4);
  // A PDO item is selected so the switch starts from a deep selection rather than from a board.
  click(pdoItem(5, 4, PdoDirection::Tx, 0));
  EXPECT_EQ(lines(child<QListWidget>(w->node, "List_enNode")), QStringList{"Node 004"});
  // Clicking board 2 moves the selection to board 2, and the node window follows with an empty
  // list.
  click(boardItem(2));
  EXPECT_EQ(w->selection.board(), 2);
  EXPECT_TRUE(lines(child<QListWidget>(w->node, "List_enNode")).isEmpty());
  EXPECT_EQ(w->node->windowTitle(), QStringLiteral("Node Configure -- Board 02"));
}
