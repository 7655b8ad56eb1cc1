// The command channel: flushes, pauses, reply rules, poll limits, refusals.
#include <functional>
#include <string>

#include "library_fixture.h"

namespace hvx::test {
namespace {

using ExchangeTest = LibraryTest;

// Buffers for every export's outputs.
struct Outputs {
  // Shared output targets. The tests check only return codes and driver activity, so several cases
  // may write into the same field.
  uint8_t b8 = 0;
  uint16_t b16 = 0;
  uint32_t b32[2] = {};
  uint8_t reply[HALVEX_MAX_REPLY] = {};
  // Payload that SDOWriteData and PDOWrite read; each of those calls sends only its first 2 bytes.
  uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint16_t cobIds[HALVEX_MAX_COBIDS] = {};
  uint16_t cobIds2[HALVEX_MAX_COBIDS] = {};
  uint32_t periods[HALVEX_MAX_SYNC_ENTRIES] = {};
  uint32_t mapping[HALVEX_MAX_MAPPING] = {};
  // The single mapping entry that DynamicPDO receives, since its count argument is 1.
  uint32_t map = 0x62000108;
};

// pollLimit is the number of TERNOX_ReceiveCmd polls made after the send before giving up.
// sleepsBefore is the number of sleeps the call makes. timeoutResult is what it returns once the
// polls run out.
struct CommandCase {
  std::string name;
  uint32_t pollLimit;
  uint32_t sleepsBefore;
  int32_t timeoutResult;
  std::function<int32_t(Outputs &)> call;
};

// SDOAbortTransmit is the one case expected to return HALVEX_OK when no reply comes.
std::vector<CommandCase> commandCases() {
  const int32_t t = HALVEX_ERR_TIMEOUT;
  return {
      {"GetFirmwareVersion", 100001, 0, t,
       [](Outputs &o) { return HALVEX_GetFirmwareVersion(0, &o.b16); }},
      {"RemoveNode", 100001, 0, t, [](Outputs &) { return HALVEX_RemoveNode(0, 5); }},
      {"NMTChangeState", 100001, 0, t, [](Outputs &) { return HALVEX_NMTChangeState(0, 5, 1); }},
      {"NMTGetState", 100001, 10, t, [](Outputs &o) { return HALVEX_NMTGetState(0, 5, &o.b8); }},
      {"NMTGuarding", 50001, 0, t, [](Outputs &) { return HALVEX_NMTGuarding(0, 5, 100, 3); }},
      {"GetNodeList", 50001, 10, t, [](Outputs &o) { return HALVEX_GetNodeList(0, o.reply); }},
      {"SDOReadData", 300001, 0, t,
       [](Outputs &o) { return HALVEX_SDOReadData(0, 5, 0x1000, 0, &o.b16, o.reply); }},
      {"SDOWriteData", 100001, 0, t,
       [](Outputs &o) { return HALVEX_SDOWriteData(0, 5, 0x2000, 1, 2, o.data, &o.b16, o.reply); }},
      {"SDOAbortTransmit", 50001, 0, HALVEX_OK,
       [](Outputs &) { return HALVEX_SDOAbortTransmit(0, 5, 0x2000, 1); }},
      {"DynamicPDO", 100001, 0, t,
       [](Outputs &o) { return HALVEX_DynamicPDO(0, 5, 0x185, 1, 1, &o.map); }},
      {"InstallPDO", 20001, 0, t, [](Outputs &) { return HALVEX_InstallPDO(0, 5, 0x185, 0x1800); }},
      {"RemovePDO", 50001, 0, t, [](Outputs &) { return HALVEX_RemovePDO(0, 5, 0x185, 1, 0); }},
      {"PDOTxType", 50001, 0, t, [](Outputs &) { return HALVEX_PDOTxType(0, 5, 0x185, 1); }},
      {"SetEventTimer", 50001, 0, t,
       [](Outputs &) { return HALVEX_SetEventTimer(0, 5, 0x185, 10); }},
      {"ChangePDOCobID", 50001, 0, t,
       [](Outputs &) { return HALVEX_ChangePDOCobID(0, 5, 0x185, 0x186); }},
      {"PDOWrite", 50001, 0, t, [](Outputs &o) { return HALVEX_PDOWrite(0, 0x205, 0, 2, o.data); }},
      {"PDORemote", 20001, 0, t,
       [](Outputs &o) { return HALVEX_PDORemote(0, 0x185, &o.b8, o.data, &o.b32[0], &o.b32[1]); }},
      {"COBIDInfo", 50001, 10, t,
       [](Outputs &o) {
         // The same b16 and b8 are passed for several outputs, because only the result is checked
         // here.
         return HALVEX_COBIDInfo(0, 5, &o.b16, &o.b16, &o.b8, o.cobIds, &o.b8, o.cobIds2);
       }},
      {"PDOMappingInfo", 50001, 10, t,
       [](Outputs &o) {
         return HALVEX_PDOMappingInfo(0, 0x185, &o.b8, &o.b8, &o.b8, &o.b8, o.reply, o.mapping);
       }},
      {"SendSYNC", 50001, 0, t, [](Outputs &) { return HALVEX_SendSYNC(0, 0x80, 1000); }},
      {"GetSYNCingID", 50001, 0, t,
       [](Outputs &o) { return HALVEX_GetSYNCingID(0, &o.b8, o.cobIds, o.periods); }},
  };
}

class PollLimitTest : public LibraryTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(PollLimitTest, GivesUpAfterItsPollLimitCountedInPolls) {
  const CommandCase &c = GetParam();
  startBoard();
  Outputs out;
  const uint64_t sleeps = sleepsSoFar();
  // No reply is scripted in this test, so each poll comes back empty until the limit is reached.
  EXPECT_EQ(c.call(out), c.timeoutResult);
  // One flush before the send, then exactly the limit's polls after it.
  EXPECT_EQ(fake::callsAfterLast("TERNOX_ReceiveCmd", "TERNOX_SendCmd"), c.pollLimit);
  // The extra receive is the flush before the send. For example, GetFirmwareVersion makes 100001
  // polls plus 1 flush, 100002 receives in all.
  EXPECT_EQ(fake::receiveCalls(), c.pollLimit + 1);
  EXPECT_EQ(sleepsSoFar() - sleeps, c.sleepsBefore);
  // A single frame shows that a command is sent once and never resent after a timeout.
  EXPECT_EQ(fake::frames().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Commands, PollLimitTest, ::testing::ValuesIn(commandCases()),
                         [](const auto &info) { return info.param.name; });

TEST_F(ExchangeTest, EachUnsuccessfulPollGivesUpTheTimeSlice) {
  startBoard();
  // The one-byte status reply 0x00 arrives only after 1234 empty polls, and each empty poll must
  // yield once.
  fake::scriptReplies({{{0x00}, 1234}});
  const uint64_t yields = yieldsSoFar();
  EXPECT_EQ(HALVEX_RemoveNode(0, 1), 0);
  EXPECT_EQ(yieldsSoFar() - yields, 1234u);
}

TEST_F(ExchangeTest, RefusedSendEndsAtOnceWithoutPolling) {
  startBoard();
  fake::setResult("TERNOX_SendCmd", 3);
  for (const CommandCase &c : commandCases()) {
    // Clearing the log for each case keeps the send and receive counts per command.
    fake::clearLog();
    Outputs out;
    EXPECT_EQ(c.call(out), HALVEX_ERR_SEND) << c.name;
    EXPECT_EQ(fake::callsAfterLast("TERNOX_ReceiveCmd", "TERNOX_SendCmd"), 0u) << c.name;
    EXPECT_EQ(fake::callCount("TERNOX_SendCmd"), 1u) << c.name;
  }
  fake::clearLog();
  // Shutdown reports its own error code when the send is refused.
  EXPECT_EQ(HALVEX_ShutdownMaster(0), HALVEX_ERR_SHUTDOWN_SEND);
  EXPECT_EQ(fake::callsAfterLast("TERNOX_ReceiveCmd", "TERNOX_SendCmd"), 0u);
  // The refused stop leaves the master started.
  fake::setResult("TERNOX_SendCmd", 0);
  // The version reply is two bytes, least significant first, so this gives version 1.
  fake::scriptReplies({{{0x01, 0x00}}});
  uint16_t version = 0;
  EXPECT_EQ(HALVEX_GetFirmwareVersion(0, &version), 0);
}

TEST_F(ExchangeTest, StatusRuleDropsLongerRepliesAndTimesOutWithoutStatus) {
  startBoard();
  // The two-byte reply fails the one-byte status rule and is dropped. The status 7 then comes
  // after three empty polls and is returned as the result.
  fake::scriptReplies({{{0x01, 0x02}}, {{0x07}, 3}});
  EXPECT_EQ(HALVEX_RemoveNode(0, 1), 7);

  // Neither reply is one byte long, so no status arrives and the call times out.
  fake::scriptReplies({{{0x01, 0x02}}, {{0x00, 0x00, 0x00}}});
  EXPECT_EQ(HALVEX_RemoveNode(0, 1), HALVEX_ERR_TIMEOUT);
}

TEST_F(ExchangeTest, ExactRulesDropStatusReplies) {
  startBoard();
  uint16_t version = 0xAAAA;
  fake::scriptReplies({{{0x00}}});
  EXPECT_EQ(HALVEX_GetFirmwareVersion(0, &version), HALVEX_ERR_TIMEOUT);
  // The rejected reply must leave the caller's output untouched.
  EXPECT_EQ(version, 0xAAAA);

  // Both the status byte and the three-byte reply are skipped; the two-byte reply gives 0x34 +
  // 0x12 * 256 = 0x1234.
  fake::scriptReplies({{{0x00}}, {{0x01, 0x02, 0x03}}, {{0x34, 0x12}}});
  EXPECT_EQ(HALVEX_GetFirmwareVersion(0, &version), 0);
  EXPECT_EQ(version, 0x1234);

  uint8_t list[HALVEX_NODE_LIST_SIZE] = {};
  fake::scriptReplies({{{0x00}}});
  EXPECT_EQ(HALVEX_GetNodeList(0, list), HALVEX_ERR_TIMEOUT);
  Bytes nodes(16);
  for (int i = 0; i < 16; ++i)
    nodes[i] = uint8_t(0xF0 + i);
  // Only a reply of exactly 16 bytes counts, so the 15-byte reply is skipped and nodes is copied
  // out.
  fake::scriptReplies({{{0x00}}, {Bytes(15, 1)}, {nodes}});
  EXPECT_EQ(HALVEX_GetNodeList(0, list), 0);
  EXPECT_EQ(Bytes(list, list + 16), nodes);
  EXPECT_EQ(lastFrame(), Bytes{21});
}

TEST_F(ExchangeTest, NonEmptyRuleSkipsEmptyReplies) {
  startBoard();
  uint8_t count = 0xAA;
  uint16_t cobIds[HALVEX_MAX_SYNC_ENTRIES];
  uint32_t periods[HALVEX_MAX_SYNC_ENTRIES];
  // The empty reply is passed over and {0x00} is taken as a count of zero entries.
  fake::scriptReplies({{{}}, {{0x00}}});
  EXPECT_EQ(HALVEX_GetSYNCingID(0, &count, cobIds, periods), 0);
  EXPECT_EQ(count, 0);
  // Nothing left pending shows that both scripted replies were consumed.
  EXPECT_EQ(fake::pendingCount(0), 0u);
}

TEST_F(ExchangeTest, LateReplyIsFlushedNotTakenAsTheAnswer) {
  startBoard();
  fake::scriptNoReply();
  EXPECT_EQ(HALVEX_InstallPDO(0, 5, 0x185, 0x1800), HALVEX_ERR_TIMEOUT);
  // The firmware's answer arrives after the exchange gave up.
  fake::queuePending(0, {0x09});
  fake::clearLog();
  fake::scriptReplies({{{0x00}}});
  EXPECT_EQ(HALVEX_RemoveNode(0, 5), 0);
  const auto log = fake::calls();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].name, "TERNOX_ReceiveCmd");
  // A single receive before the send both empties the stale 0x09 and shows that one flush is done,
  // so RemoveNode reads the scripted 0 rather than 9.
  EXPECT_EQ(log[0].repeat, 1u);
  EXPECT_EQ(log[1].name, "TERNOX_SendCmd");
}

TEST_F(ExchangeTest, AddNodeFlushesAHundredTimes) {
  startBoard();
  for (int i = 0; i < 100; ++i)
    fake::queuePending(0, {0x09});
  fake::scriptReplies({{{0x00}}});
  EXPECT_EQ(HALVEX_AddNode(0, 5), 0);
  const auto log = fake::calls();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].name, "TERNOX_ReceiveCmd");
  // All 100 stale replies are drained by 100 flush receives before AddNode sends.
  EXPECT_EQ(log[0].repeat, 100u);
  EXPECT_EQ(log[1].name, "TERNOX_SendCmd");
}

TEST_F(ExchangeTest, ReplyClaimingMoreThanTheBufferIsRefused) {
  startBoard();
  uint8_t count = 0;
  uint16_t cobIds[HALVEX_MAX_SYNC_ENTRIES];
  uint32_t periods[HALVEX_MAX_SYNC_ENTRIES];
  // The driver reports 2000 bytes while it writes only three.
  fake::scriptReplies({{{0x01, 0x80, 0x00}, 0, 2000}});
  EXPECT_EQ(HALVEX_GetSYNCingID(0, &count, cobIds, periods), HALVEX_ERR_BAD_REPLY);
}

}  // namespace
}  // namespace hvx::test
