// Driver binding, board enumeration, opening and closing, board numbers.
#include <functional>
#include <string>

#include "driver_binding.h"
#include "library_fixture.h"

namespace hvx::test {
namespace {

using BindingTest = LibraryTest;

// lookupCount is cumulative, so each check compares with the count taken after resetBinding
// dropped the binding.
TEST_F(BindingTest, BindsAllNamesOnceAndOnlyFromBindingExports) {
  driver::resetBinding();
  const uint64_t before = driver::lookupCount();

  // Exports that do not bind never load the driver.
  uint16_t version = 0;
  // These exports answer from the library's own tables for an unactivated board, so none of them
  // binds the driver.
  EXPECT_EQ(HALVEX_GetFirmwareVersion(0, &version), HALVEX_ERR_BOARD_NOT_ACTIVE);
  EXPECT_EQ(HALVEX_InitMaster(0, 7), HALVEX_ERR_BOARD_NOT_ACTIVE);
  EXPECT_EQ(HALVEX_BoardIsActive(0), 0);
  EXPECT_EQ(HALVEX_ReadPDOCount(0), 0);
  EXPECT_FALSE(driver::isBound());
  EXPECT_EQ(driver::lookupCount(), before);

  // The first TotalBoard binds the driver, looking up each driver function exactly once.
  EXPECT_EQ(HALVEX_TotalBoard(), 2);
  EXPECT_TRUE(driver::isBound());
  EXPECT_EQ(driver::lookupCount(), before + TERNOX_DRIVER_FUNCTION_COUNT);

  uint8_t switchNo = 0, status = 0;
  uint32_t v[6];
  EXPECT_EQ(HALVEX_GetBoardSwitchNo(0, &switchNo), 0);
  EXPECT_EQ(HALVEX_GetBoardInf(0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
  EXPECT_EQ(HALVEX_ActiveBoard(0), 0);
  EXPECT_EQ(HALVEX_GetCANStatus(0, &status), 0);
  EXPECT_EQ(HALVEX_ShutdownMaster(0), 0);
  EXPECT_EQ(HALVEX_CloseBoard(0), 0);
  // Later calls, including a second TotalBoard, reuse the binding, so the count does not move.
  EXPECT_EQ(HALVEX_TotalBoard(), 2);
  EXPECT_EQ(driver::lookupCount(), before + TERNOX_DRIVER_FUNCTION_COUNT);
}

TEST_F(BindingTest, EnumeratesBoardsInDriverOrder) {
  // Switch numbers come back in the driver's order, not sorted: index 1 gives 2.
  fake::setBoards({5, 2, 9});
  ASSERT_EQ(HALVEX_TotalBoard(), 3);
  const uint8_t expected[] = {5, 2, 9};
  for (uint32_t i = 0; i < 3; ++i) {
    uint8_t switchNo = 0xAA;
    EXPECT_EQ(HALVEX_GetBoardSwitchNo(i, &switchNo), 0);
    EXPECT_EQ(switchNo, expected[i]);
  }
  // A driver error is passed through and the result left unwritten.
  uint8_t switchNo = 0xAA;
  // With the driver's switch-number call forced to return 7, the export returns 7 and leaves the
  // output at its 0xAA marker.
  fake::setResult("TERNOX_GetHALVEXBoardSwitchNo", 7);
  EXPECT_EQ(HALVEX_GetBoardSwitchNo(0, &switchNo), 7);
  EXPECT_EQ(switchNo, 0xAA);
}

TEST_F(BindingTest, BoardInfoPassesSixValuesInDriverOrder) {
  // Board 3 is never activated; board information does not need an active board.
  fake::setBoardInf({11, 22, 33, 44, 55, 66});
  uint32_t v[6] = {};
  ASSERT_EQ(HALVEX_GetBoardInf(3, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
  EXPECT_EQ(std::vector<uint32_t>(v, v + 6), (std::vector<uint32_t>{11, 22, 33, 44, 55, 66}));

  fake::setResult("TERNOX_GetBoardInf", 40);
  uint32_t w[6] = {9, 9, 9, 9, 9, 9};
  // On a driver error all six outputs keep their 9s.
  EXPECT_EQ(HALVEX_GetBoardInf(3, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5]), 40);
  EXPECT_EQ(std::vector<uint32_t>(w, w + 6), std::vector<uint32_t>(6, 9));
}

// Driver results for board activation and initialisation, the export's expected result, whether
// the board is active afterwards, and how many times initialisation was called.
struct ActivationCase {
  int32_t activeResult;
  int32_t initResult;
  int32_t expected;
  bool active;
  uint64_t initCalls;
};

class ActivationTest : public LibraryTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationTest, MapsDriverResults) {
  const ActivationCase &c = GetParam();
  fake::setResult("TERNOX_ActiveBoard", c.activeResult);
  fake::setResult("TERNOX_Init", c.initResult);
  EXPECT_EQ(HALVEX_ActiveBoard(4), c.expected);
  EXPECT_EQ(HALVEX_BoardIsActive(4), c.active ? 1 : 0);
  EXPECT_EQ(fake::callCount("TERNOX_Init"), c.initCalls);
  // A failed initialisation does not close the board again.
  EXPECT_EQ(fake::callCount("TERNOX_CloseBoard"), 0u);
}

// Worked cases: an activation error 5 is returned as is and initialisation is never called.
// Initialisation results 27 and 23 become 160 and 121, while 4 passes through. Only the case with
// both driver results zero leaves the board active.
INSTANTIATE_TEST_SUITE_P(DriverResults, ActivationTest,
                         ::testing::Values(ActivationCase{0, 0, 0, true, 1},
                                           ActivationCase{5, 0, 5, false, 0},
                                           ActivationCase{0, 27, 160, false, 1},
                                           ActivationCase{0, 23, 121, false, 1},
                                           ActivationCase{0, 4, 4, false, 1}));

TEST_F(BindingTest, BoardIsInactiveBeforeActivationEvenWithoutDriver) {
  // Without a binding, BoardIsActive reads only the tables, for all 16 rows, and must not bind the
  // driver.
  driver::resetBinding();
  for (uint32_t board = 0; board < 16; ++board)
    EXPECT_EQ(HALVEX_BoardIsActive(board), 0);
  EXPECT_FALSE(driver::isBound());
}

TEST_F(BindingTest, CloseClearsActiveOnlyOnSuccessAndKeepsMasterStarted) {
  startBoard(2);
  // A failed close returns the driver's 9 and leaves the board active; only a successful close
  // clears it.
  fake::setResult("TERNOX_CloseBoard", 9);
  EXPECT_EQ(HALVEX_CloseBoard(2), 9);
  EXPECT_EQ(HALVEX_BoardIsActive(2), 1);
  fake::setResult("TERNOX_CloseBoard", 0);
  EXPECT_EQ(HALVEX_CloseBoard(2), 0);
  EXPECT_EQ(HALVEX_BoardIsActive(2), 0);

  // Reopened without a new master start, the master check still passes.
  ASSERT_EQ(HALVEX_ActiveBoard(2), 0);
  // There is no InitMaster after reopening: the master-started state survived the close, and the
  // reply 05 01 reads as 0x0105.
  fake::scriptReplies({{{0x05, 0x01}}});
  uint16_t version = 0;
  EXPECT_EQ(HALVEX_GetFirmwareVersion(2, &version), 0);
  EXPECT_EQ(version, 0x0105);
}

TEST_F(BindingTest, FirmwareVersionNeedsActiveBoardAndStartedMaster) {
  uint16_t version = 0xBEEF;
  EXPECT_EQ(HALVEX_GetFirmwareVersion(1, &version), HALVEX_ERR_BOARD_NOT_ACTIVE);
  ASSERT_EQ(HALVEX_ActiveBoard(1), 0);
  // The log is cleared after activation so the checks below see only what GetFirmwareVersion did:
  // no frame, no receive, and the output untouched.
  fake::clearLog();
  EXPECT_EQ(HALVEX_GetFirmwareVersion(1, &version), HALVEX_ERR_MASTER_NOT_STARTED);
  EXPECT_TRUE(fake::frames().empty());
  EXPECT_EQ(fake::receiveCalls(), 0u);
  EXPECT_EQ(version, 0xBEEF);
}

TEST_F(BindingTest, FirmwareVersionSendsCodeZeroAndDecodesLittleEndian) {
  startBoard(1);
  // The reply bytes 34 12 decode little-endian to 0x1234; the request is the single byte 0x00 sent
  // for board 1.
  fake::scriptReplies({{{0x34, 0x12}, 3}});
  uint16_t version = 0;
  ASSERT_EQ(HALVEX_GetFirmwareVersion(1, &version), 0);
  EXPECT_EQ(version, 0x1234);
  ASSERT_EQ(fake::frames().size(), 1u);
  EXPECT_EQ(fake::frames()[0].bytes, Bytes{0x00});
  EXPECT_EQ(fake::frames()[0].length, 1u);
  EXPECT_EQ(fake::frames()[0].port, 1u);
  EXPECT_EQ(fake::frames()[0].board, 1u);
}

TEST_F(BindingTest, VersionIsOnePointZeroOne) {
  // EXPECT_FLOAT_EQ allows a few units in the last place, since 1.01 has no exact float value.
  EXPECT_FLOAT_EQ(HALVEX_GetVersion(), 1.01f);
}

// Board numbers whose low byte is above 15 have no table row.
class BadBoardTest : public LibraryTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(BadBoardTest, NeverReachesTheDriverOrTheTables) {
  const uint32_t board = GetParam();
  // Binding first and then clearing the log means an empty log shows the calls were refused, not
  // that the driver was unbound.
  ASSERT_EQ(HALVEX_TotalBoard(), 2);  // bound
  fake::clearLog();
  uint8_t b8 = 0;
  uint16_t b16 = 0;
  uint32_t b32[6] = {};
  uint8_t data[HALVEX_MAX_REPLY] = {};
  uint16_t cobIds[HALVEX_MAX_COBIDS] = {}, cobIds2[HALVEX_MAX_COBIDS] = {};
  uint32_t mapping[HALVEX_MAX_MAPPING] = {};

  // Board-level calls check the board number and return the bad-board result.
  const std::vector<std::pair<std::string, std::function<int32_t()>>> boardLevel = {
      {"GetBoardInf",
       [&] {
         return HALVEX_GetBoardInf(board, &b32[0], &b32[1], &b32[2], &b32[3], &b32[4], &b32[5]);
       }},
      {"ActiveBoard", [&] { return HALVEX_ActiveBoard(board); }},
      {"CloseBoard", [&] { return HALVEX_CloseBoard(board); }},
      {"ShutdownMaster", [&] { return HALVEX_ShutdownMaster(board); }},
      {"GetCANStatus", [&] { return HALVEX_GetCANStatus(board, &b8); }},
  };
  for (const auto &[name, call] : boardLevel) {
    EXPECT_EQ(call(), HALVEX_ERR_BAD_BOARD) << name;
  }

  const uint32_t map = 0;
  // These calls report a board with no table row as not active rather than as bad.
  const std::vector<std::pair<std::string, std::function<int32_t()>>> firmware = {
      {"InitMaster", [&] { return HALVEX_InitMaster(board, 7); }},
      {"GetFirmwareVersion", [&] { return HALVEX_GetFirmwareVersion(board, &b16); }},
      {"AddNode", [&] { return HALVEX_AddNode(board, 1); }},
      {"RemoveNode", [&] { return HALVEX_RemoveNode(board, 1); }},
      {"NMTChangeState", [&] { return HALVEX_NMTChangeState(board, 1, 1); }},
      {"NMTGetState", [&] { return HALVEX_NMTGetState(board, 1, &b8); }},
      {"NMTGuarding", [&] { return HALVEX_NMTGuarding(board, 1, 100, 3); }},
      {"GetNodeList", [&] { return HALVEX_GetNodeList(board, data); }},
      {"SendSYNC", [&] { return HALVEX_SendSYNC(board, 0x80, 0); }},
      {"GetSYNCingID", [&] { return HALVEX_GetSYNCingID(board, &b8, cobIds, b32); }},
      {"ChangeSYNCID", [&] { return HALVEX_ChangeSYNCID(board, 1, 0x80); }},
      {"ChangeEMCYID", [&] { return HALVEX_ChangeEMCYID(board, 1, 0x81); }},
      {"SDOReadData", [&] { return HALVEX_SDOReadData(board, 1, 0x1000, 0, &b16, data); }},
      {"SDOWriteData",
       [&] { return HALVEX_SDOWriteData(board, 1, 0x1000, 0, 1, data, &b16, data); }},
      {"SDOAbortTransmit", [&] { return HALVEX_SDOAbortTransmit(board, 1, 0x1000, 0); }},
      {"DynamicPDO", [&] { return HALVEX_DynamicPDO(board, 1, 0x181, 1, 1, &map); }},
      {"InstallPDO", [&] { return HALVEX_InstallPDO(board, 1, 0x181, 0x1800); }},
      {"RemovePDO", [&] { return HALVEX_RemovePDO(board, 1, 0x181, 1, 0); }},
      {"PDOTxType", [&] { return HALVEX_PDOTxType(board, 1, 0x181, 255); }},
      {"SetEventTimer", [&] { return HALVEX_SetEventTimer(board, 1, 0x181, 100); }},
      {"ChangePDOCobID", [&] { return HALVEX_ChangePDOCobID(board, 1, 0x181, 0x182); }},
      {"PDORemote", [&] { return HALVEX_PDORemote(board, 0x181, &b8, data, &b32[0], &b32[1]); }},
      {"PDOWrite", [&] { return HALVEX_PDOWrite(board, 0x201, 0, 1, data); }},
      {"ReadPDOMessage",
       [&] { return HALVEX_ReadPDOMessage(board, &b16, &b8, data, &b32[0], &b32[1]); }},
      {"ReadEMCY",
       [&] {
         // Eight further outputs that ReadEMCY takes by pointer.
         uint16_t t[8];
         return HALVEX_ReadEMCY(board, &b8, &b16, data, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                                &t[6], &t[7]);
       }},
      {"WriteDO", [&] { return HALVEX_WriteDO(board, 1, 1, 0xFF); }},
      {"WriteAO", [&] { return HALVEX_WriteAO(board, 1, 1, 0x1234); }},
      {"ReadDI", [&] { return HALVEX_ReadDI(board, 1, 1, &b8); }},
      {"ReadAI", [&] { return HALVEX_ReadAI(board, 1, 1, &b16); }},
      {"COBIDInfo",
       [&] { return HALVEX_COBIDInfo(board, 1, &b16, &b16, &b8, cobIds, &b8, cobIds2); }},
      {"PDOMappingInfo",
       [&] { return HALVEX_PDOMappingInfo(board, 0x181, &b8, &b8, &b8, &b8, data, mapping); }},
  };
  for (const auto &[name, call] : firmware) {
    EXPECT_EQ(call(), HALVEX_ERR_BOARD_NOT_ACTIVE) << name;
  }
  // The counters and the active query answer zero rather than an error for such boards.
  EXPECT_EQ(HALVEX_BoardIsActive(board), 0);
  EXPECT_EQ(HALVEX_ReadPDOCount(board), 0);
  EXPECT_EQ(HALVEX_ReadEMCYCount(board), 0);
  // gtest builds the failure message only when the check fails, so front() is taken only on a
  // non-empty log, naming the first driver call reached.
  EXPECT_TRUE(fake::calls().empty()) << fake::calls().front().name;
}

// 0x110 is rejected by its low byte, 0x10 = 16, not by its full value.
INSTANTIATE_TEST_SUITE_P(LowByteAbove15, BadBoardTest, ::testing::Values(16u, 255u, 0x110u));

TEST_F(BindingTest, TablesUseTheLowByteAndTheDriverGetsTheFullNumber) {
  // 0x102 has low byte 2: the activation lands in row 2 and is seen through both numbers, while
  // the driver's initialisation receives 0x102 itself.
  ASSERT_EQ(HALVEX_ActiveBoard(0x102), 0);
  EXPECT_EQ(HALVEX_BoardIsActive(2), 1);
  EXPECT_EQ(HALVEX_BoardIsActive(0x102), 1);
  const auto log = fake::calls();
  ASSERT_FALSE(log.empty());
  // Initialisation is the last driver call activation makes, so it is at the end of the log.
  EXPECT_EQ(log.back().name, "TERNOX_Init");
  EXPECT_EQ(log.back().board, 0x102u);
}

}  // namespace
}  // namespace hvx::test
