// The driver under configurations written for the test. CTest runs one case
// per process (--gtest_filter) with TERNOX_CONFIG naming that case's file; a
// case run under any other configuration fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "TERNOX.h"

namespace {

std::string configName() {
  const char *c = std::getenv("TERNOX_CONFIG");
  return c == nullptr ? "" : c;
}

bool configIs(const std::string &file) {
  const std::string name = configName();
  return name.size() > file.size() && name.ends_with("/" + file);
}

TEST(DriverConfig, MalformedConfigurationOffersNoBoards) {
  ASSERT_TRUE(configIs("malformed.conf")) << "configuration: " << configName();
  EXPECT_EQ(TERNOX_TotalHALVEXBoard(), 0);
  std::uint8_t sw = 0;
  EXPECT_EQ(TERNOX_GetHALVEXBoardSwitchNo(0, &sw), TERNOX_ERR_NO_SUCH_BOARD);
  EXPECT_EQ(TERNOX_ActiveBoard(1), TERNOX_ERR_NO_SUCH_BOARD);
}

TEST(DriverConfig, MissingFileOffersNoBoards) {
  ASSERT_TRUE(configIs("does-not-exist.conf")) << "configuration: " << configName();
  EXPECT_EQ(TERNOX_TotalHALVEXBoard(), 0);
}

TEST(DriverConfig, InitFaultsAndLateReplies) {
  ASSERT_TRUE(configIs("init-faults.conf")) << "configuration: " << configName();
  ASSERT_EQ(TERNOX_TotalHALVEXBoard(), 3);
  for (std::uint32_t b = 0; b < 3; ++b)
    ASSERT_EQ(TERNOX_ActiveBoard(b), 0);
  EXPECT_EQ(TERNOX_Init(0, 1), TERNOX_INIT_FAILED);
  EXPECT_EQ(TERNOX_Init(1, 1), TERNOX_INIT_TIMEOUT);
  ASSERT_EQ(TERNOX_Init(2, 1), 0);
  std::uint8_t cmd = 0;
  ASSERT_EQ(TERNOX_SendCmd(2, 1, &cmd, 1), 0);
  // The reply is held back a second: a poll right away misses it, a later one gets it.
  std::uint8_t buffer[1024];
  std::uint16_t length = 0;
  EXPECT_EQ(TERNOX_ReceiveCmd(2, 1, buffer, &length), TERNOX_ERR_NO_REPLY);
  int result = TERNOX_ERR_NO_REPLY;
  for (int i = 0; i < 1000 && result != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    result = TERNOX_ReceiveCmd(2, 1, buffer, &length);
  }
  ASSERT_EQ(result, 0);
  EXPECT_EQ(length, 2);

  // While a command is under way every empty poll still takes its time, so a
  // poll limit (a count) outlasts a late reply as it always did: 50 000 polls
  // of at least 40 us each cover the one-second delay.
  ASSERT_EQ(TERNOX_SendCmd(2, 1, &cmd, 1), 0);
  result = TERNOX_ERR_NO_REPLY;
  for (int polls = 0; polls < 50000 && result != 0; ++polls)
    result = TERNOX_ReceiveCmd(2, 1, buffer, &length);
  EXPECT_EQ(result, 0);
  // Nothing is under way any more: nothing is pending.
  EXPECT_EQ(TERNOX_ReceiveCmd(2, 1, buffer, &length), TERNOX_ERR_NO_REPLY);
}

}  // namespace
