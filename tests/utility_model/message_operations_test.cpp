// SYNC, EMCY and PDO-message operations on the fake master library, without
// widgets: what reaches the library, what the table keeps after a failure.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "commissioning/board_operations.h"
#include "commissioning/commissioning.h"
#include "commissioning/node_operations.h"
#include "commissioning/pdo_message_operations.h"
#include "commissioning/sync_emcy_operations.h"
#include "dialogs/conversion.h"
#include "fake_halvex.h"
#include "model/network_table.h"
#include "model/selection.h"
#include "support/commissioning_fixture.h"
#include "support/node_script.h"
#include "support/recording_dialogs.h"

namespace hvx {
namespace {

// Boards 5 and 2 are active, and node 1 on board 5 has receive PDO 0x201 in slot 0, mapped to
// three 8-bit outputs so it carries 3 bytes, and transmit PDO 0x181.
class MessageOperationsTest : public CommissioningFixture {
 protected:
  void SetUp() override {
    startWith({5, 2});
    ASSERT_TRUE(BoardOperations(*c).activate(5, 3));
    ASSERT_TRUE(BoardOperations(*c).activate(2, 3));
    scriptNode(5, 1, {.name = "io", .rx = {0x201}, .tx = {0x181}});
    fake_halvex::Mapping out;
    out.entryCount = 3;
    out.dataLength = 3;
    out.mapping = {0x62000108, 0x62000208, 0x62000308};
    fake_halvex::setMapping(5, 0x201, out);
    ASSERT_TRUE(NodeOperations(*c).add(5, 1));
    // Setup calls are dropped so each test counts only its own library calls.
    fake_halvex::clearCalls();
  }

  // Returns the text of the newest dialog, or an empty string when there is none.
  std::string lastError() const {
    return dialogs.messages.empty() ? std::string() : dialogs.messages.back().text.toStdString();
  }
};

// The period is given in milliseconds and passed on in tenths: 100 ms goes out as 1000. The slot
// records it in milliseconds, and syncChanged is emitted once per success.
TEST_F(MessageOperationsTest, SyncPeriodGoesOutInTenthsAndAFailureRecordsNothing) {
  SyncEmcyOperations ops(*c);
  QSignalSpy changed(c.get(), &Commissioning::syncChanged);
  ASSERT_TRUE(ops.sendSync(5, 0x80, 100));
  const auto calls = fake_halvex::callsTo("HALVEX_SendSYNC");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, (std::vector<std::int64_t>{5, 0x80, 1000}));
  EXPECT_EQ(table->board(5).SyncSlots[0].PeriodMs, 100u);
  EXPECT_EQ(changed.count(), 1);

  fake_halvex::pushResult("HALVEX_SendSYNC", 162);
  EXPECT_FALSE(ops.sendSync(5, 0x80, 0));
  EXPECT_EQ(lastError(), "SYNC send failure, error = 162");
  EXPECT_EQ(table->board(5).SyncSlots[0].CobId, 0x80);  // still cyclic

  // A period past kMaxSyncPeriodMs is refused before the call, so only the two earlier sends were
  // counted.
  EXPECT_FALSE(ops.sendSync(5, 0x80, kMaxSyncPeriodMs + 1));  // would not fit in 0.1 ms units
  EXPECT_EQ(fake_halvex::callCount("HALVEX_SendSYNC"), 2u);
}

// A refused change keeps the record's COB-ID (0x81 after add) and emits no nodeChanged; each
// success emits one.
TEST_F(MessageOperationsTest, CobIdChangesKeepTheOldIdOnFailure) {
  SyncEmcyOperations ops(*c);
  QSignalSpy changed(c.get(), &Commissioning::nodeChanged);
  fake_halvex::pushResult("HALVEX_ChangeEMCYID", 121);
  EXPECT_FALSE(ops.changeEmcyCobId(5, 1, 0xA1));
  EXPECT_EQ(lastError(), "Change EMCY Cob Id failure, error = 121");
  EXPECT_EQ(table->node(5, 1).EmcyCobId, 0x81);
  fake_halvex::pushResult("HALVEX_ChangeSYNCID", 2);
  EXPECT_FALSE(ops.changeSyncCobId(5, 1, 0x81));
  EXPECT_EQ(lastError(), "Change SYNC Cob Id failure, error = 2");
  EXPECT_EQ(changed.count(), 0);

  ASSERT_TRUE(ops.changeEmcyCobId(5, 1, 0x100A1));  // the record keeps the low 16 bits
  EXPECT_EQ(table->node(5, 1).EmcyCobId, 0x00A1);
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_ChangeEMCYID").back().args,
            (std::vector<std::int64_t>{5, 1, 0x100A1}));
  ASSERT_TRUE(ops.changeSyncCobId(5, 1, 0x81));
  EXPECT_EQ(table->node(5, 1).SyncCobId, 0x81);
  EXPECT_EQ(changed.count(), 2);
}

// collectEmcy asks only the active boards 5 and 2 and returns how many messages it took. It emits
// emcyCollected once per message and asks for one reshow per call that found something.
TEST_F(MessageOperationsTest, CollectionVisitsEveryActiveBoardAndReshowsOnce) {
  fake_halvex::EmcyMessage m;
  m.node = 1;
  m.cobId = 0x81;
  m.data = {0x10, 0x82, 0x11};
  m.year = 2026;
  m.month = 12;
  m.day = 14;
  m.hour = 11;
  m.minute = 15;
  m.second = 7;
  fake_halvex::queueEmcy(5, m);
  m.node = 9;
  fake_halvex::queueEmcy(2, m);
  fake_halvex::queueEmcy(7, m);  // not on line: never asked
  QSignalSpy collected(c.get(), &Commissioning::emcyCollected);
  QSignalSpy reshows(&selection, &Selection::reshowRequested);

  EXPECT_EQ(SyncEmcyOperations(*c).collectEmcy(), 2);
  EXPECT_EQ(table->board(5).EmcyList->at(0),
            "081 -- 10 82 11 00 00 00 00 00 -- 12/14/2026 11:15:07");
  // The message names node 1, so node 1 on board 5 counts it as well.
  EXPECT_EQ(table->node(5, 1).EmcyCount, 1);
  EXPECT_EQ(table->board(2).EmcyList->count(), 1);
  // Board 7 is not active, so its message is still queued.
  EXPECT_EQ(fake_halvex::pendingEmcy(7), 1u);
  EXPECT_EQ(collected.count(), 2);
  EXPECT_EQ(reshows.count(), 1);

  EXPECT_EQ(SyncEmcyOperations(*c).collectEmcy(), 0);  // nothing new: no redraw
  EXPECT_EQ(reshows.count(), 1);
  // Clearing empties only the board's list; the node keeps its count and texts.
  SyncEmcyOperations(*c).clearBoardEmcy(5);
  EXPECT_EQ(table->board(5).EmcyList->count(), 0);
  EXPECT_EQ(table->node(5, 1).EmcyCount, 1);  // the node's ring stays
}

// Every byte text is converted before anything is sent, so an empty or non-hex byte throws
// ConversionError and nothing is written.
TEST_F(MessageOperationsTest, SendConvertsEveryByteFirstAndAFailedWriteLeavesTheHistories) {
  PdoMessageOperations ops(*c);
  EXPECT_THROW(ops.sendMessage(5, 1, 0, {"01", "", "AB"}), ConversionError);
  EXPECT_THROW(ops.sendMessage(5, 1, 0, {"01", "0G", "AB"}), ConversionError);
  EXPECT_EQ(fake_halvex::callCount("HALVEX_PDOWrite"), 0u);

  // A refused write reports the code and adds nothing to the slot or node histories.
  fake_halvex::pushResult("HALVEX_PDOWrite", 48);
  EXPECT_FALSE(ops.sendMessage(5, 1, 0, {"01", "00", "ab"}));
  EXPECT_EQ(lastError(), "Output PDO data failure, error = 48");
  EXPECT_EQ(table->node(5, 1).RxPdo[0].HistoryList->count(), 0);
  EXPECT_EQ(table->node(5, 1).RxHistoryList->count(), 0);

  ASSERT_TRUE(ops.sendMessage(5, 1, 0, {"01", "00", "ab"}));
  const auto write = fake_halvex::callsTo("HALVEX_PDOWrite").back();
  // The write carries board, the slot's COB-ID 0x201, 0 and the length 3. The bytes come from the
  // texts, and lower-case "ab" becomes 0xAB.
  EXPECT_EQ(write.args, (std::vector<std::int64_t>{5, 0x201, 0, 3}));
  EXPECT_EQ(write.data, (std::vector<std::uint8_t>{0x01, 0x00, 0xAB}));
  EXPECT_TRUE(table->node(5, 1).RxPdo[0].HistoryList->at(0).startsWith("0001 - 201 - 01 00 AB - "));
}

// The line's COB-ID 0x2A1 matches no slot, so the history entry goes only to the node's history
// list.
TEST_F(MessageOperationsTest, NodeListLineOfAVanishedCobIdGoesToTheNodeHistoryOnly) {
  PdoMessageOperations ops(*c);
  ASSERT_TRUE(ops.sendNodeListLine(5, 1, "2A1 - 2 - 0A  FF   :old"));
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_PDOWrite").back().args,
            (std::vector<std::int64_t>{5, 0x2A1, 0, 2}));
  EXPECT_EQ(table->node(5, 1).RxHistoryList->count(), 1);
  EXPECT_TRUE(table->node(5, 1).RxHistoryList->at(0).startsWith("0001 - 2A1 - 0A FF - "));
  for (const PdoSlot &pdo : table->node(5, 1).RxPdo)
    EXPECT_TRUE(!pdo.HistoryList || pdo.HistoryList->isEmpty());

  // A line that does not decode returns false without sending, and a non-hex COB-ID throws; only
  // the first line reached the library.
  EXPECT_FALSE(ops.sendNodeListLine(5, 1, "201 - 9 - "));  // does not decode: nothing sent
  EXPECT_THROW(ops.sendNodeListLine(5, 1, "2X1 - 1 - 0A   :"), ConversionError);
  EXPECT_EQ(fake_halvex::callCount("HALVEX_PDOWrite"), 1u);
}

// A reply without data shows "XX" in both lists, stamped from its timeHigh/timeLow pair as the
// formatters do.
TEST_F(MessageOperationsTest, RemoteReplyWithoutDataAndItsTimeStamp) {
  fake_halvex::PdoMessage reply;
  reply.cobId = 0x181;
  reply.timeHigh = 0;
  reply.timeLow = 123456789;
  fake_halvex::setRemote(5, 0x181, reply);
  PdoMessageOperations ops(*c);
  ASSERT_TRUE(ops.remoteRequest(5, 1, 0));
  EXPECT_EQ(table->node(5, 1).TxPdo[0].MsgList->at(0), "0000012345.6789  --  XX");
  EXPECT_EQ(table->node(5, 1).TxMsgList->at(0), "0000012345.6789 -- 181 -- XX");

  // A refused request reports the code and leaves the slot's list at its one earlier line.
  fake_halvex::pushResult("HALVEX_PDORemote", 121);
  EXPECT_FALSE(ops.remoteRequest(5, 1, 0));
  EXPECT_EQ(lastError(), "Remote PDO data failure, error = 121");
  EXPECT_EQ(table->node(5, 1).TxPdo[0].MsgList->count(), 1);
}

}  // namespace
}  // namespace hvx
