// The driver's C interface on the default network (no TERNOX_CONFIG).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "TERNOX.h"

namespace {

// Polls for a reply the way the master library does, bounded.
std::vector<std::uint8_t> awaitReply(std::uint32_t board) {
  // 1024 bytes is more than any reply these tests expect; ReceiveCmd writes the reply's size to
  // length.
  std::uint8_t buffer[1024];
  std::uint16_t length = 0;
  // The limit is a count of polls with no sleep, so a missing reply ends the loop and returns an
  // empty vector, and the caller's comparison fails instead of hanging.
  for (int i = 0; i < 100000; ++i) {
    if (TERNOX_ReceiveCmd(board, 1, buffer, &length) == 0) {
      return std::vector<std::uint8_t>(buffer, buffer + length);
    }
  }
  return {};
}

// Enumeration indexes and switch numbers differ: index 0 is switch 5 and index 1 is switch 2.
// GetBoardInf takes a switch number, so 2 succeeds and 0, which no board uses, does not.
TEST(DriverApi, EnumeratesTheDefaultBoardsBySwitchNumber) {
  ASSERT_EQ(TERNOX_TotalHALVEXBoard(), 2);
  EXPECT_EQ(TERNOX_TotalBoard(), 2);
  std::uint8_t sw = 0xFF;
  ASSERT_EQ(TERNOX_GetHALVEXBoardSwitchNo(0, &sw), 0);
  EXPECT_EQ(sw, 5);
  ASSERT_EQ(TERNOX_GetHALVEXBoardSwitchNo(1, &sw), 0);
  EXPECT_EQ(sw, 2);
  EXPECT_EQ(TERNOX_GetHALVEXBoardSwitchNo(2, &sw), TERNOX_ERR_NO_SUCH_BOARD);
  EXPECT_EQ(TERNOX_GetHALVEXBoardSwitchNo(0, nullptr), TERNOX_ERR_BAD_ARGUMENT);
  std::uint32_t v[6] = {};
  ASSERT_EQ(TERNOX_GetBoardInf(2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
  EXPECT_EQ(v[0], 2u);
  EXPECT_EQ(v[3], static_cast<std::uint32_t>(TERNOX_DPRAM_SIZE));
  EXPECT_EQ(TERNOX_GetBoardInf(0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]),
            TERNOX_ERR_NO_SUCH_BOARD);
}

// Calls must come in order: ActiveBoard opens the board, Init initialises it, and only then does
// SendCmd accept a frame.
TEST(DriverApi, CommandChannelNeedsAnOpenInitialisedBoard) {
  std::uint8_t version = 0;
  EXPECT_EQ(TERNOX_ActiveBoard(9), TERNOX_ERR_NO_SUCH_BOARD);
  EXPECT_EQ(TERNOX_SendCmd(2, 1, &version, 1), TERNOX_ERR_BOARD_NOT_OPEN);
  ASSERT_EQ(TERNOX_ActiveBoard(2), 0);
  EXPECT_EQ(TERNOX_BoardIsActive(2), 1);
  EXPECT_EQ(TERNOX_SendCmd(2, 1, &version, 1), TERNOX_ERR_NOT_INITIALISED);
  EXPECT_EQ(TERNOX_Init(2, 2), TERNOX_ERR_BAD_ARGUMENT);
  ASSERT_EQ(TERNOX_Init(2, 1), 0);
  EXPECT_EQ(TERNOX_SendCmd(2, 1, &version, 0), TERNOX_ERR_FRAME_LENGTH);
  EXPECT_EQ(TERNOX_SendCmd(2, 1, nullptr, 1), TERNOX_ERR_BAD_ARGUMENT);

  // Command byte 0 asks for the firmware version; the reply is that version in two bytes, low byte
  // first, so {0x02, 0x01} is version 0x0102.
  ASSERT_EQ(TERNOX_SendCmd(2, 1, &version, 1), 0);
  EXPECT_EQ(awaitReply(2), (std::vector<std::uint8_t>{0x02, 0x01}));
  // Each reply is delivered once.
  std::uint8_t buffer[1024];
  std::uint16_t length = 0;
  EXPECT_EQ(TERNOX_ReceiveCmd(2, 1, buffer, &length), TERNOX_ERR_NO_REPLY);

  std::uint8_t status = 0xFF;
  ASSERT_EQ(TERNOX_Status(2, 1, &status), 0);
  EXPECT_EQ(status, 0);  // error active
  ASSERT_EQ(TERNOX_CloseBoard(2), 0);
  EXPECT_EQ(TERNOX_BoardIsActive(2), 0);
  EXPECT_EQ(TERNOX_SendCmd(2, 1, &version, 1), TERNOX_ERR_BOARD_NOT_OPEN);
}

// These cases put the end of the dual-port memory at 0x2000: a dword at 0x1FFC ends exactly there,
// 0x1FFE + 4 and 0x1000 + 0x1001 run one or more bytes past it, and an offset of 0xFFFFFFFF must
// be refused rather than wrap around to a small address.
TEST(DriverApi, DualPortMemoryIsBoundsChecked) {
  ASSERT_EQ(TERNOX_DPRAMWriteDword(5, 1, 0x1FFC, 0x11223344), 0);
  std::uint32_t dword = 0;
  ASSERT_EQ(TERNOX_DPRAMReadDword(5, 1, 0x1FFC, &dword), 0);
  EXPECT_EQ(dword, 0x11223344u);
  std::uint8_t byte = 0;
  ASSERT_EQ(TERNOX_DPRAMReadByte(5, 1, 0x1FFC, &byte), 0);
  EXPECT_EQ(byte, 0x44);  // little-endian
  std::uint8_t many[4] = {};
  EXPECT_EQ(TERNOX_DPRAMReadMultiByte(5, 1, 0x1FFE, many, 4), TERNOX_ERR_BAD_ARGUMENT);
  EXPECT_EQ(TERNOX_DPRAMReadMultiByte(5, 1, 0xFFFFFFFF, many, 2), TERNOX_ERR_BAD_ARGUMENT);
  EXPECT_EQ(TERNOX_DPRAMWriteDword(5, 1, 0x1FFE, 1), TERNOX_ERR_BAD_ARGUMENT);
  EXPECT_EQ(TERNOX_DPRAMMemset(5, 1, 0x1000, 0xAB, 0x1001), TERNOX_ERR_BAD_ARGUMENT);
  ASSERT_EQ(TERNOX_DPRAMMemset(5, 1, 0x1FFC, 0, 4), 0);
  ASSERT_EQ(TERNOX_DPRAMReadDword(5, 1, 0x1FFC, &dword), 0);
  EXPECT_EQ(dword, 0u);
}

// Calls that only make sense for a plug-in card return an error code instead of pretending to
// succeed.
TEST(DriverApi, PlugInBoardFunctionsSayNotSupported) {
  EXPECT_EQ(TERNOX_SendMsg(5, 1, nullptr), TERNOX_ERR_NOT_SUPPORTED);
  EXPECT_EQ(TERNOX_Config(5), TERNOX_ERR_NOT_SUPPORTED);
  EXPECT_EQ(TERNOX_Load_Init(5), TERNOX_ERR_NOT_SUPPORTED);
  EXPECT_EQ(TERNOX_Check186Mode(5), TERNOX_ERR_NOT_SUPPORTED);
  EXPECT_EQ(TERNOX_TotalPELDARBoard(), 0);
  std::uint8_t ports = 0;
  ASSERT_EQ(TERNOX_GetCardPortNum(5, &ports), 0);
  EXPECT_EQ(ports, 1);
  EXPECT_EQ(TERNOX_GetDllVersion(), 0x0100);
}

}  // namespace
