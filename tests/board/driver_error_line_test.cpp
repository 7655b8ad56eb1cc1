// The driver's one error line about a bad configuration, as it reaches the
// terminal (TERNOX_CONFIG is set per test process by CTest).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TERNOX.h"

namespace {

// What the line must show of each configuration.
std::string expectedPart() {
  const std::string config = std::getenv("TERNOX_CONFIG");
  if (config.ends_with("/escape-sequence.conf")) return "unknown key '\\x1B[2J\\x1B]0;owned\\x07'";
  if (config.ends_with("/nul-byte.conf")) return "line 3: bad count '1\\x009' (0..64)";
  if (config.ends_with("/")) return "cannot read the file: it is a directory";
  return "(no case for " + config + ")";
}

TEST(DriverErrorLine, OneLineWithTheFilesBytesEscaped) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(TERNOX_TotalHALVEXBoard(), 0);
  const std::string err = testing::internal::GetCapturedStderr();

  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
  for (std::size_t i = 0; i + 1 < err.size(); ++i) {
    const auto b = static_cast<unsigned char>(err[i]);
    EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "raw byte " << int(b) << " at " << i;
  }
  EXPECT_EQ(err.rfind("TERNOX: board configuration ", 0), 0u) << err;
  EXPECT_NE(err.find(expectedPart()), std::string::npos) << err;
  EXPECT_NE(err.find("; no boards offered\n"), std::string::npos) << "cut short: " << err;
}

}  // namespace
