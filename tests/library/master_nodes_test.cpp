// Master start and stop, CAN status, nodes, NMT, guarding.
#include "library_fixture.h"
#include "receive_rings.h"

namespace hvx::test {
namespace {

using MasterTest = LibraryTest;

// Appends `count` copies of one record straight into the row's PDO ring, without going through the
// interrupt path. The bytes follow the ring's layout: COB-ID 0x181 low byte first, then length 0.
// Tests use it to see whether a master start empties the ring.
void fillPdoRing(uint32_t row, uint32_t count) {
  uint8_t record[rings::kPdoRecordSize] = {0x81, 0x01, 0x00};
  for (uint32_t i = 0; i < count; ++i)
    rings::appendPdoRecords(row, record, 1);
}

TEST_F(MasterTest, StartOnInactiveBoardLeavesRingsAlone) {
  fillPdoRing(0, 3);
  // Board 0 was never activated, so the start is refused before it empties the ring or calls the
  // driver.
  EXPECT_EQ(HALVEX_InitMaster(0, 7), HALVEX_ERR_BOARD_NOT_ACTIVE);
  EXPECT_EQ(HALVEX_ReadPDOCount(0), 3);
  EXPECT_TRUE(fake::calls().empty());
}

TEST_F(MasterTest, StartEmptiesRingsInstallsHandlerAndSendsBitRate) {
  ASSERT_EQ(HALVEX_ActiveBoard(3), 0);
  fillPdoRing(3, 5);
  fake::scriptReplies({{{0x00}}});
  ASSERT_EQ(HALVEX_InitMaster(3, 4), 0);
  EXPECT_EQ(HALVEX_ReadPDOCount(3), 0);
  EXPECT_NE(fake::installedHandler(3), nullptr);
  // Baud code 4 becomes the second byte of the bit-rate frame, after command 1.
  EXPECT_EQ(lastFrame(), (Bytes{1, 4}));

  // A second start on a started board empties the rings again.
  fillPdoRing(3, 2);
  fake::scriptReplies({{{0x00}}});
  ASSERT_EQ(HALVEX_InitMaster(3, 4), 0);
  EXPECT_EQ(HALVEX_ReadPDOCount(3), 0);
  // The count of 2 shows that the handler is installed again on every start, not only the first.
  EXPECT_EQ(fake::callCount("TERNOX_InstallUserISR"), 2u);
}

// One way a master start can fail. It holds what the fake returns for the handler install and for
// the send, the scripted replies, the expected result and how many frames get sent before the
// start stops.
struct StartFailure {
  const char *name;
  int32_t isrResult;
  int32_t sendResult;
  std::vector<fake::Reply> replies;
  int32_t expected;
  size_t frames;
};

class MasterStartFailureTest : public LibraryTest,
                               public ::testing::WithParamInterface<StartFailure> {};

TEST_P(MasterStartFailureTest, LeavesMasterStopped) {
  const StartFailure &c = GetParam();
  ASSERT_EQ(HALVEX_ActiveBoard(0), 0);
  fillPdoRing(0, 4);
  fake::setResult("TERNOX_InstallUserISR", c.isrResult);
  fake::setResult("TERNOX_SendCmd", c.sendResult);
  fake::scriptReplies(c.replies);
  EXPECT_EQ(HALVEX_InitMaster(0, 7), c.expected);
  EXPECT_EQ(fake::frames().size(), c.frames);
  EXPECT_EQ(HALVEX_ReadPDOCount(0), 0);  // emptied before the handler was installed
  fake::setResult("TERNOX_SendCmd", 0);
  // The send result is put back to 0 first, so RemoveNode fails only because the master stayed
  // stopped.
  EXPECT_EQ(HALVEX_RemoveNode(0, 1), HALVEX_ERR_MASTER_NOT_STARTED);
}

// A refused handler install stops the start before any frame is sent. In the other three cases the
// bit-rate frame goes out and each failure gives its own result code.
INSTANTIATE_TEST_SUITE_P(
    Causes, MasterStartFailureTest,
    ::testing::Values(StartFailure{"handler refused", 5, 0, {{{0x00}}}, 162, 0},
                      StartFailure{"send refused", 0, 4, {}, 150, 1},
                      StartFailure{"no reply", 0, 0, {}, 121, 1},
                      StartFailure{"status nonzero", 0, 0, {{{0x21}}}, 102, 1}),
    [](const auto &info) {
      // Parameterised test names may not contain spaces, so spaces in the case name become
      // underscores.
      std::string name = info.param.name;
      for (char &ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST_F(MasterTest, ShutdownOfNeverStartedMasterSendsCommand30) {
  // The fake reports two boards. Board 6 was never activated or started, yet its shutdown still
  // succeeds and sends command 30.
  ASSERT_EQ(HALVEX_TotalBoard(), 2);
  fake::clearLog();
  EXPECT_EQ(HALVEX_ShutdownMaster(6), 0);
  ASSERT_EQ(fake::frames().size(), 1u);
  EXPECT_EQ(fake::frames()[0].bytes, Bytes{30});
  EXPECT_EQ(fake::frames()[0].length, 1u);
  // One flush before the send, no reply awaited.
  EXPECT_EQ(fake::receiveCalls(), 1u);
  // callsAfterLast counts the receive calls made after the last send. Zero means the shutdown
  // never waits for a reply.
  EXPECT_EQ(fake::callsAfterLast("TERNOX_ReceiveCmd", "TERNOX_SendCmd"), 0u);
}

TEST_F(MasterTest, ShutdownStopsTheMaster) {
  startBoard(1);
  EXPECT_EQ(HALVEX_ShutdownMaster(1), 0);
  EXPECT_EQ(HALVEX_RemoveNode(1, 3), HALVEX_ERR_MASTER_NOT_STARTED);
  // Shutdown stops only the master: node services are refused, but the board stays active.
  EXPECT_EQ(HALVEX_BoardIsActive(1), 1);
}

TEST_F(MasterTest, CanStatusReadsNoFlagAndPassesDriverResult) {
  // Board 9 was never activated, yet the status is read. The driver's status byte is passed
  // through, and when the driver call fails the output byte keeps its old value.
  fake::setCanStatus(0x42);
  uint8_t status = 0;
  EXPECT_EQ(HALVEX_GetCANStatus(9, &status), 0);
  EXPECT_EQ(status, 0x42);
  fake::setResult("TERNOX_Status", 12);
  status = 0xAA;
  EXPECT_EQ(HALVEX_GetCANStatus(9, &status), 12);
  EXPECT_EQ(status, 0xAA);
}

TEST_F(MasterTest, AddNodeSendsNodeAndPausesFiftyMilliseconds) {
  startBoard();
  fake::scriptReplies({{{0x00}}});
  const uint64_t sleeps = sleepsSoFar();
  EXPECT_EQ(HALVEX_AddNode(0, 0x7F), 0);
  // Each counted sleep is 1 ms, so the pause after the reply is 50 ms.
  EXPECT_EQ(sleepsSoFar() - sleeps, 50u);
  // The frame is command 2 and the node, followed by three zero bytes.
  EXPECT_EQ(lastFrame(), (Bytes{2, 0x7F, 0, 0, 0}));
  fake::scriptReplies({{{0x33}}});
  // A nonzero status byte in the reply becomes the result.
  EXPECT_EQ(HALVEX_AddNode(0, 3), 0x33);
}

// The poll limit follows the bit-rate code of the latest master start on any
// board.
TEST_F(MasterTest, AddNodePollLimitFollowsLatestBitRate) {
  startBoard(0, 7);
  startBoard(1, 0);
  fake::clearLog();
  // No reply is scripted, so every poll finds nothing. Board 1's latest start used code 0, and
  // board 0's poll limit becomes 2000000 polls plus one. receiveCalls also counts the 100 receive
  // calls made before the send.
  EXPECT_EQ(HALVEX_AddNode(0, 5), HALVEX_ERR_TIMEOUT);
  EXPECT_EQ(fake::callsAfterLast("TERNOX_ReceiveCmd", "TERNOX_SendCmd"), 2000001u);
  EXPECT_EQ(fake::receiveCalls(), 100u + 2000001u);

  startBoard(1, 7);
  // Restarting board 1 with code 7 lowers board 0's limit to 300000 polls plus one, although board
  // 0 itself was started with code 7 throughout.
  EXPECT_EQ(HALVEX_AddNode(0, 5), HALVEX_ERR_TIMEOUT);
  EXPECT_EQ(fake::callsAfterLast("TERNOX_ReceiveCmd", "TERNOX_SendCmd"), 300001u);
}

// An NMT command byte and the number of 1-ms sleeps it should cause after the status reply.
struct NmtCase {
  uint8_t command;
  uint64_t sleepsAfter;
};

class NmtPauseTest : public LibraryTest, public ::testing::WithParamInterface<NmtCase> {};

TEST_P(NmtPauseTest, PausesAfterTheStatusReply) {
  startBoard();
  fake::scriptReplies({{{0x00}}});
  const uint64_t sleeps = sleepsSoFar();
  EXPECT_EQ(HALVEX_NMTChangeState(0, 9, GetParam().command), 0);
  EXPECT_EQ(sleepsSoFar() - sleeps, GetParam().sleepsAfter);
  EXPECT_EQ(lastFrame(), (Bytes{4, 9, GetParam().command}));
}

// Commands 0x01, 0x02 and 0x80 pause 5 ms; 0x81 and 0x82 pause 50 ms.
INSTANTIATE_TEST_SUITE_P(Commands, NmtPauseTest,
                         ::testing::Values(NmtCase{0x01, 5}, NmtCase{0x02, 5}, NmtCase{0x80, 5},
                                           NmtCase{0x81, 50}, NmtCase{0x82, 50}));

TEST_F(MasterTest, NmtGetStateDecodesByteOneOrReturnsStatus) {
  startBoard();
  uint8_t state = 0xAA;
  fake::scriptReplies({{{0x00}}});
  // A one-byte reply is only a status: with 0 the call succeeds, with 0x0B it returns 0x0B, and in
  // both cases the state output is left alone.
  EXPECT_EQ(HALVEX_NMTGetState(0, 4, &state), 0);
  EXPECT_EQ(state, 0xAA);
  fake::scriptReplies({{{0x0B}}});
  EXPECT_EQ(HALVEX_NMTGetState(0, 4, &state), 0x0B);
  EXPECT_EQ(state, 0xAA);
  // A two-byte reply succeeds whatever its first byte holds, and its byte one becomes the state.
  // This path sleeps 10 ms.
  fake::scriptReplies({{{0x99, 0x7F}}});
  const uint64_t sleeps = sleepsSoFar();
  EXPECT_EQ(HALVEX_NMTGetState(0, 4, &state), 0);
  EXPECT_EQ(state, 0x7F);
  EXPECT_EQ(sleepsSoFar() - sleeps, 10u);
  EXPECT_EQ(lastFrame(), (Bytes{5, 4}));
  // An empty reply carries no state.
  fake::scriptReplies({{{}}});
  EXPECT_EQ(HALVEX_NMTGetState(0, 4, &state), HALVEX_ERR_BAD_REPLY);
}

TEST_F(MasterTest, GuardingWithFactorZeroSendsOne) {
  startBoard();
  fake::scriptReplies({{{0x00}}});
  fake::scriptReplies({{{0x00}}});
  // Factor 0 is sent as 1. The guard time 0x1234 goes out low byte first, as 0x34, 0x12; the two
  // replies scripted above serve the two calls.
  EXPECT_EQ(HALVEX_NMTGuarding(0, 7, 0x1234, 0), 0);
  EXPECT_EQ(lastFrame(), (Bytes{13, 7, 0x34, 0x12, 1}));
  EXPECT_EQ(HALVEX_NMTGuarding(0, 7, 500, 3), 0);
  // Guard time 500 is 0x01F4, sent as 0xF4, 0x01, and factor 3 is sent unchanged.
  EXPECT_EQ(lastFrame(), (Bytes{13, 7, 0xF4, 0x01, 3}));
}

TEST_F(MasterTest, RemoveNodeReturnsStatusByte) {
  startBoard();
  fake::scriptReplies({{{0x05}}});
  // The status byte 5 becomes the result; the frame is command 3 followed by the node.
  EXPECT_EQ(HALVEX_RemoveNode(0, 12), 5);
  EXPECT_EQ(lastFrame(), (Bytes{3, 12}));
}

}  // namespace
}  // namespace hvx::test
