/*
 * Tests receivePoll, which reads a board's pending count once and takes that many messages from a
 * PdoSource. It files each message into the slot MsgList and node TxMsgList of every used transmit
 * slot, on a present node, whose COB-ID matches. ScriptedSource plays the board buffer from a
 * deque and counts its calls. PollFixture detects and activates board 3, adds nodes and places
 * transmit slots, and each test checks the PollResult counters and the filed lines.
 */
#include "model/receive_poll.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace hvx {
namespace {

// A board buffer as the library keeps it: a count and messages taken one by
// one; an entry with a non-zero result is a failing read.
struct ScriptedSource : PdoSource {
  struct Entry {
    std::int32_t result;
    std::uint16_t cobId;
    std::uint8_t length;
    std::uint8_t data[8];
    std::uint32_t low;
    // Entries that leave this at 0 carry only the low 32 bits of the stamp.
    std::uint32_t high = 0;
  };
  std::deque<Entry> entries;
  int countCalls = 0;
  int readCalls = 0;

  std::int32_t readPdoCount(std::uint32_t) override {
    ++countCalls;
    return static_cast<std::int32_t>(entries.size());
  }
  std::int32_t readPdoMessage(std::uint32_t, std::uint16_t *cobId, std::uint8_t *length,
                              std::uint8_t *data, std::uint32_t *high,
                              std::uint32_t *low) override {
    ++readCalls;
    // Reading past the scripted entries fails with a non-zero result, so an extra read would show
    // up as a failure.
    if (entries.empty()) return 147;
    const Entry e = entries.front();
    entries.pop_front();
    // A failing entry is consumed like a message, so the next read gets the entry after it.
    if (e.result != 0) return e.result;
    *cobId = e.cobId;
    *length = e.length;
    // All 8 data bytes are copied whatever the length; the poll must use length to decide how many
    // to show.
    std::copy(e.data, e.data + 8, data);
    *high = e.high;
    *low = e.low;
    return 0;
  }
};

struct PollFixture : ::testing::Test {
  std::unique_ptr<NetworkTable> table = std::make_unique<NetworkTable>();
  ScriptedSource source;
  static constexpr int kBoard = 3;

  void SetUp() override {
    table->initialState();
    table->detectBoard(kBoard);
    table->activateBoard(kBoard, 7);
  }
  NodeRecord &addNode(int id) {
    EXPECT_TRUE(table->addNode(kBoard, id));
    return table->node(kBoard, id);
  }
  // Each call adds one to TxPdoCount, which the poll uses to know how many used slots the node
  // has.
  static PdoSlot &placeTx(NodeRecord &node, int slot, std::uint16_t cobId) {
    PdoSlot &pdo = node.TxPdo[slot];
    pdo.CobId = cobId;
    NetworkTable::createPdoLists(pdo, PdoDirection::Tx);
    ++node.TxPdoCount;
    return pdo;
  }
};

TEST_F(PollFixture, OneMessageIsFiledIntoEveryNodeWithThatCobId) {
  NodeRecord &a = addNode(2);
  NodeRecord &b = addNode(10);
  NodeRecord &c = addNode(11);
  PdoSlot &pa = placeTx(a, 0, 0x281);
  PdoSlot &other = placeTx(a, 1, 0x182);
  PdoSlot &pb = placeTx(b, 3, 0x281);  // not the first slot
  placeTx(c, 0, 0x191);
  // A stamp above 32 bits: 2^32 + 123456 units of 0.1 ms.
  source.entries.push_back({0, 0x281, 2, {0x01, 0x02}, 123456, 1});

  const PollResult result = receivePoll(*table, source, kBoard);
  EXPECT_EQ(result.read, 1);
  // filed counts slots, not messages: pa and pb match 0x281, while 0x182 and 0x191 do not.
  EXPECT_EQ(result.filed, 2);
  for (PdoSlot *pdo : {&pa, &pb}) {
    ASSERT_EQ(pdo->MsgList->count(), 1);
    // The stamp is 4294967296 + 123456 = 4295090752 units, shown with ten integer digits and four
    // decimals as 0000429509.0752. Each shown byte is followed by three spaces.
    EXPECT_EQ(pdo->MsgList->at(0), "0000429509.0752  --  01   02   ");
  }
  for (NodeRecord *node : {&a, &b}) {
    ASSERT_EQ(node->TxMsgList->count(), 1);
    // The node line adds the COB-ID between the stamp and the data.
    EXPECT_EQ(node->TxMsgList->at(0), "0000429509.0752 -- 281 -- 01   02   ");
  }
  EXPECT_EQ(other.MsgList->count(), 0);
  EXPECT_EQ(c.TxMsgList->count(), 0);
}

TEST_F(PollFixture, EveryPendingMessageIsDrainedInOnePollAndFailedReadsAreSkipped) {
  NodeRecord &node = addNode(5);
  PdoSlot &pdo = placeTx(node, 0, 0x185);
  source.entries.push_back({0, 0x185, 1, {0xAA}, 30000});
  source.entries.push_back({121, 0, 0, {}, 0});            // failing read
  source.entries.push_back({0, 0x185, 0, {}, 10000});      // sorts before the first
  source.entries.push_back({0, 0x777, 1, {0x01}, 40000});  // matches nothing

  const PollResult result = receivePoll(*table, source, kBoard);
  // The count is read once, and all four buffered entries are then read within the same poll.
  EXPECT_EQ(source.countCalls, 1);
  EXPECT_EQ(source.readCalls, 4);
  // 0x777 counts as read but is filed nowhere, so read is 3 while filed is 2.
  EXPECT_EQ(result.read, 3);
  EXPECT_EQ(result.failed, 1);
  EXPECT_EQ(result.filed, 2);
  EXPECT_TRUE(source.entries.empty());
  EXPECT_EQ(pdo.MsgList->lines(),
            QStringList({"0000000001.0000  --  XX", "0000000003.0000  --  AA   "}));
  EXPECT_EQ(node.TxMsgList->count(), pdo.MsgList->count());
}

TEST_F(PollFixture, ABoardWithoutPresentNodesReadsAndDrops) {
  NodeRecord &node = addNode(6);
  PdoSlot &pdo = placeTx(node, 0, 0x186);
  // The node leaves (with its lists); messages for it are still buffered.
  ASSERT_TRUE(table->removeNode(kBoard, 6));
  source.entries.push_back({0, 0x186, 1, {0x01}, 1});
  source.entries.push_back({0, 0x186, 1, {0x02}, 2});
  const PollResult result = receivePoll(*table, source, kBoard);
  EXPECT_EQ(result.read, 2);
  EXPECT_EQ(result.filed, 0);
  // The buffer is still emptied even though no node is left to take the messages.
  EXPECT_TRUE(source.entries.empty());
  // pdo still refers into the removed node's record, whose lists removeNode freed.
  EXPECT_EQ(pdo.MsgList, nullptr);
}

TEST_F(PollFixture, APollAfterBoardCloseFilesNothing) {
  NodeRecord &node = addNode(7);
  placeTx(node, 0, 0x187);
  table->closeBoard(kBoard);
  source.entries.push_back({0, 0x187, 1, {0x01}, 1});
  EXPECT_EQ(receivePoll(*table, source, kBoard).filed, 0);
}

TEST_F(PollFixture, TheWalkStopsAtTheCounts) {
  // A slot beyond the node's TxPdoCount used slots is not looked at: the
  // counts say where the used slots end.
  NodeRecord &node = addNode(8);
  placeTx(node, 0, 0x188);
  // Slot 5 lies past the single used slot that TxPdoCount allows, so the walk stops before it.
  // Slot 3 of node b is reached in the first test because it is that node's first used slot.
  PdoSlot &beyond = node.TxPdo[5];
  beyond.CobId = 0x288;
  NetworkTable::createPdoLists(beyond, PdoDirection::Tx);
  source.entries.push_back({0, 0x288, 1, {0x01}, 1});
  EXPECT_EQ(receivePoll(*table, source, kBoard).filed, 0);
  EXPECT_EQ(beyond.MsgList->count(), 0);
}

TEST_F(PollFixture, NothingPendingMeansNoRead) {
  addNode(9);
  EXPECT_EQ(receivePoll(*table, source, kBoard).read, 0);
  EXPECT_EQ(source.readCalls, 0);
  // An unknown board returns before the source is asked for a count.
  EXPECT_EQ(receivePoll(*table, source, 16).read, 0);  // no such board
  EXPECT_EQ(source.countCalls, 1);
}

}  // namespace
}  // namespace hvx
