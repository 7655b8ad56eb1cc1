/*
 * Checks the lines that list PDOs by COB-ID with their transmission type or event timer, and
 * cobIdOfLine, which reads the COB-ID back.
 */
#include "formatters/pdo_lines.h"

#include <gtest/gtest.h>

namespace hvx {
namespace {

TEST(PdoLines, ListAndParameterLines) {
  // COB-IDs are padded to three hex digits.
  EXPECT_EQ(pdoListLine(0x80), "0x080");
  EXPECT_EQ(pdoListLine(0x181), "0x181");
  EXPECT_EQ(txTypeLine(0x181, 1), "0x181 -- 01");
  EXPECT_EQ(txTypeLine(0x181, 0xFF), "0x181 -- FF");
  EXPECT_EQ(eventTimerLine(0x181, 0), "0x181 -- 0 ms");
  EXPECT_EQ(eventTimerLine(0x181, 65535), "0x181 -- 65535 ms");
}

// A line needs "0x" and at least three hex digits; a longer run is read whole, and "0x18", a
// missing prefix, an empty line or a non-hex digit give nullopt.
TEST(PdoLines, CobIdOfALine) {
  EXPECT_EQ(cobIdOfLine("0x181 -- 01"), 0x181);
  EXPECT_EQ(cobIdOfLine("0x080"), 0x80);
  EXPECT_EQ(cobIdOfLine("0x1abc -- 5 ms"), 0x1ABC);  // a wider COB-ID keeps its digits
  EXPECT_EQ(cobIdOfLine(pdoListLine(0xFFFF)), 0xFFFF);
  EXPECT_EQ(cobIdOfLine("0x18"), std::nullopt);
  EXPECT_EQ(cobIdOfLine("181 -- 01"), std::nullopt);
  EXPECT_EQ(cobIdOfLine(""), std::nullopt);
  EXPECT_EQ(cobIdOfLine("0xG81"), std::nullopt);
}

}  // namespace
}  // namespace hvx
