/*
 * Tests the per-board SYNC slot bookkeeping, the SYNC list lines, reading a COB-ID back from such
 * a line, and collecting EMCY messages into board and node lists. The SYNC slot tests drive
 * recordSyncSend on a plain slot array. The list and EMCY tests build a NetworkTable by detecting
 * and activating a board and adding nodes, and run collectEmcy against QueuedEmcySource, which
 * scripts counts, failed reads and late arrivals.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include "model/emcy_collect.h"
#include "model/network_table.h"
#include "model/sync_list.h"

namespace hvx {
namespace {

using Slots = std::array<SyncSlot, kSyncSlotCount>;

// Lists the slots' COB-IDs in slot order, with free slots as 0.
std::vector<std::uint16_t> cobIdsOf(const Slots &syncSlots) {
  std::vector<std::uint16_t> ids;
  for (const SyncSlot &s : syncSlots)
    ids.push_back(s.CobId);
  return ids;
}

// A nonzero period stores or updates the slot and returns true, and sending again on the same
// COB-ID reuses its slot. Period 0 frees the slot, returns false, and the line then reads Single.
TEST(SyncSlots, CyclicIsRecordedOnceAndASingleSyncEndsIt) {
  Slots syncSlots{};
  EXPECT_TRUE(recordSyncSend(syncSlots, 0x80, 100));
  EXPECT_EQ(formatSyncLine(0x80, syncSlots), "SYNC Cob ID: 0x080 -- Cyclic: 100 ms");
  EXPECT_TRUE(recordSyncSend(syncSlots, 0x80, 250));  // a new period, same slot
  EXPECT_EQ(cobIdsOf(syncSlots), (std::vector<std::uint16_t>{0x80, 0, 0, 0, 0}));
  EXPECT_EQ(syncSlots[0].PeriodMs, 250u);
  EXPECT_FALSE(recordSyncSend(syncSlots, 0x80, 0));
  EXPECT_EQ(formatSyncLine(0x80, syncSlots), "SYNC Cob ID: 0x080 -- Single");
  EXPECT_EQ(cobIdsOf(syncSlots), (std::vector<std::uint16_t>{0, 0, 0, 0, 0}));
}

// The periods are 1 to 5 ms for 0x81 to 0x85.
TEST(SyncSlots, EndingTheFirstOfFiveMovesTheOthersUpAndASixthIsNotRecorded) {
  Slots syncSlots{};
  for (std::uint16_t id = 0x81; id <= 0x85; ++id)
    recordSyncSend(syncSlots, id, id - 0x80u);
  // A full array refuses a sixth COB-ID, so its line reads Single.
  EXPECT_FALSE(recordSyncSend(syncSlots, 0x86, 10));  // all five in use
  EXPECT_EQ(formatSyncLine(0x86, syncSlots), "SYNC Cob ID: 0x086 -- Single");
  EXPECT_EQ(cobIdsOf(syncSlots), (std::vector<std::uint16_t>{0x81, 0x82, 0x83, 0x84, 0x85}));

  // Ending 0x81 moves each later slot up one place with its period: slot 0 becomes 0x82 at 2 ms,
  // slot 3 becomes 0x85 at 5 ms, and slot 4 is freed.
  recordSyncSend(syncSlots, 0x81, 0);
  EXPECT_EQ(cobIdsOf(syncSlots), (std::vector<std::uint16_t>{0x82, 0x83, 0x84, 0x85, 0}));
  EXPECT_EQ(syncSlots[0].PeriodMs, 2u);
  EXPECT_EQ(syncSlots[3].PeriodMs, 5u);
  EXPECT_EQ(syncSlots[4].PeriodMs, 0u);

  recordSyncSend(syncSlots, 0x99, 0);  // a single SYNC of an unlisted COB-ID changes nothing
  EXPECT_EQ(cobIdsOf(syncSlots), (std::vector<std::uint16_t>{0x82, 0x83, 0x84, 0x85, 0}));
  EXPECT_FALSE(recordSyncSend(syncSlots, 0, 100));  // 0 marks a free slot: never recorded
  EXPECT_EQ(syncSlots[4].CobId, 0);
}

// Nodes 2 and 3 share 0x80 and give one line, node 12's 0 gives none, and node 20 was never added,
// so its 0x90 is ignored. The slot entry makes 0x81 read Cyclic.
TEST(SyncList, OneLinePerDistinctCobIdOfPresentNodes) {
  auto table = std::make_unique<NetworkTable>();
  table->initialState();
  table->detectBoard(0);
  table->activateBoard(0, 3);
  const std::pair<int, std::uint16_t> nodes[] = {{2, 0x80}, {3, 0x80}, {9, 0x81}, {12, 0}};
  for (auto [id, cob] : nodes) {
    table->addNode(0, id);
    table->node(0, id).SyncCobId = cob;
  }
  table->node(0, 20).SyncCobId = 0x90;  // not present: not listed
  BoardRecord &board = table->board(0);
  board.SyncSlots[0] = {0x81, 100};
  EXPECT_EQ(syncListLines(board),
            (QStringList{"SYNC Cob ID: 0x080 -- Single", "SYNC Cob ID: 0x081 -- Cyclic: 100 ms"}));
}

// The hex after "0x" is read back even when it is wider than three digits, but no digits, six
// digits or an empty line give nullopt.
TEST(SyncList, CobIdIsReadBackFromALine) {
  EXPECT_EQ(syncCobIdFromLine("SYNC Cob ID: 0x080 -- Single"), 0x80);
  EXPECT_EQ(syncCobIdFromLine("SYNC Cob ID: 0x7FF -- Cyclic: 100 ms"), 0x7FF);
  EXPECT_EQ(syncCobIdFromLine("SYNC Cob ID: 0x1080 -- Single"), 0x1080);  // wider than 3 digits
  EXPECT_EQ(syncCobIdFromLine("SYNC Cob ID: 0x -- Single"), std::nullopt);
  EXPECT_EQ(syncCobIdFromLine("SYNC Cob ID: 0x123456 -- Single"), std::nullopt);
  EXPECT_EQ(syncCobIdFromLine(""), std::nullopt);
}

// Hands out queued messages; a read can be made to fail, and a message can
// arrive while the collection runs.
class QueuedEmcySource : public EmcySource {
 public:
  // Messages handed out front-first.
  std::deque<EmcyMessage> queue;
  // One entry per read: true makes that read return 5 without taking a message.
  std::deque<bool> failNext;
  // Runs at the start of every read, before any failure or message is handed out.
  std::function<void()> onRead;
  int countCalls = 0;

  // Reports the queue length at the moment of the call. The third test shows collectEmcy calls
  // this once per tick, so arrivals during reading wait.
  std::int32_t readEmcyCount(std::uint32_t) override {
    ++countCalls;
    return static_cast<std::int32_t>(queue.size());
  }
  std::int32_t readEmcy(std::uint32_t, EmcyMessage &message) override {
    if (onRead) onRead();
    if (!failNext.empty()) {
      const bool fail = failNext.front();
      failNext.pop_front();
      if (fail) return 5;
    }
    if (queue.empty()) return 5;
    message = queue.front();
    queue.pop_front();
    return 0;
  }
};

// Sets COB-ID 0x80 plus node, data byte 0 from first, data byte 2 to 0x11, and fixed time fields
// except the seconds. Each message's line therefore differs only in its first byte and its
// seconds.
EmcyMessage emcyFrom(std::uint8_t node, std::uint8_t first, int second) {
  EmcyMessage m;
  m.node = node;
  m.cobId = static_cast<std::uint16_t>(0x80 + node);
  m.data[0] = first;
  m.data[2] = 0x11;
  m.year = 2026;
  m.month = 12;
  m.day = 14;
  m.hour = 11;
  m.minute = 15;
  m.second = static_cast<std::uint16_t>(second);
  return m;
}

struct EmcyFixture : ::testing::Test {
  std::unique_ptr<NetworkTable> table = std::make_unique<NetworkTable>();
  QueuedEmcySource source;
  void SetUp() override {
    table->initialState();
    table->detectBoard(3);
    table->activateBoard(3, 3);
    table->addNode(3, 5);
  }
};

// All eleven reach the board list in arrival order, but the node keeps only the last ten. Message
// 1 drops, so board row 1 (message 2) is the oldest the node keeps.
TEST_F(EmcyFixture, ElevenMessagesFillTheBoardListAndKeepTheLastTenOfTheNode) {
  for (int k = 1; k <= 11; ++k)
    source.queue.push_back(emcyFrom(5, static_cast<std::uint8_t>(k), k));
  const EmcyCollectResult result = collectEmcy(*table, source, 3);
  EXPECT_EQ(result.read, 11);

  const TextList &board = *table->board(3).EmcyList;
  ASSERT_EQ(board.count(), 11);
  EXPECT_EQ(board.at(0), "085 -- 01 00 11 00 00 00 00 00 -- 12/14/2026 11:15:01");
  EXPECT_EQ(board.at(10), "085 -- 0B 00 11 00 00 00 00 00 -- 12/14/2026 11:15:11");
  const QStringList ring = NetworkTable::emcyTexts(table->node(3, 5));
  ASSERT_EQ(ring.size(), 10);
  EXPECT_EQ(ring.front(), board.at(1));  // message 2 is the oldest kept
  EXPECT_EQ(ring.back(), board.at(10));
}

// Node 7 was never added, and 0, 128 and 255 are outside the node range. The loop checks that no
// node's count rose.
TEST_F(EmcyFixture, MessagesOfAbsentOrImpossibleNodesReachTheBoardListOnly) {
  for (std::uint8_t id : {7, 0, 128, 255})
    source.queue.push_back(emcyFrom(id, 1, 0));
  collectEmcy(*table, source, 3);
  EXPECT_EQ(table->board(3).EmcyList->count(), 4);
  for (int id = 0; id < kNodeCount; ++id)
    EXPECT_EQ(table->node(3, id).EmcyCount, 0) << id;
}

// The count is taken once as 3, and three reads follow. Read 1 succeeds, read 2 fails without
// taking message 2, and read 3 takes message 2. That gives 2 read and 1 failed, and the 0xEE
// messages pushed by onRead stay queued.
TEST_F(EmcyFixture, FailedReadsAreSkippedAndLaterArrivalsWaitForTheNextTick) {
  for (int k = 1; k <= 3; ++k)
    source.queue.push_back(emcyFrom(5, static_cast<std::uint8_t>(k), k));
  source.failNext = {false, true, false};
  // A burst keeps arriving while the tick reads: the tick still ends.
  source.onRead = [this] { source.queue.push_back(emcyFrom(5, 0xEE, 59)); };
  const EmcyCollectResult result = collectEmcy(*table, source, 3);
  EXPECT_EQ(source.countCalls, 1);
  EXPECT_EQ(result.read, 2);
  EXPECT_EQ(result.failed, 1);
  EXPECT_EQ(table->board(3).EmcyList->count(), 2);
  EXPECT_EQ(table->node(3, 5).EmcyCount, 2);
}

}  // namespace
}  // namespace hvx
