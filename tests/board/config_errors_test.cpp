// Error lines about a configuration quote the file's bytes safely: escape
// sequences and NUL bytes come out as visible escapes, long words are cut,
// and a path that is not a readable file says so.
#include <gtest/gtest.h>

#include <string>

#include "config/config_parser.h"
#include "config/printable.h"

namespace hvx::config {
namespace {

// True when `s` holds no C0 control character or DEL: safe on a terminal.
bool noControls(const std::string &s) {
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

TEST(Printable, EscapesWhatATerminalWouldActOnAndKeepsText) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain text 0x1A", "plain text 0x1A"},
      {"\x1B[2J", "\\x1B[2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
      {"\x7F", "\\x7F"},
      {"Pr\xC3\xBC"
       "fstand \xE2\x82\xAC",
       "Pr\xC3\xBC"
       "fstand \xE2\x82\xAC"},  // UTF-8 stays
      {"\xC2\x9B"
       "31m",
       "\\xC2\\x9B31m"},                    // C1 CSI
      {"\xFF\xC3", "\\xFF\\xC3"},           // not UTF-8
      {"\xC0\xAF", "\\xC0\\xAF"},           // overlong '/'
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // surrogate
  };
  for (const Case &c : cases) {
    EXPECT_EQ(printable(c.in), c.out) << c.out;
    EXPECT_EQ(printable(printable(c.in)), c.out) << "twice: " << c.out;
  }
}

TEST(Printable, CutsAtTheLimitWithoutSplittingAnEscape) {
  EXPECT_EQ(printable(std::string(300, 'a'), 10), std::string(10, 'a') + "...");
  EXPECT_EQ(printable("abcdefgh\x01", 10), "abcdefgh...");
  EXPECT_EQ(printable("0123456789", 10), "0123456789");
}

TEST(ConfigErrors, FileBytesInTheErrorAreEscapedAndBounded) {
  const struct {
    std::string text, expected;
  } cases[] = {
      {"board 1\n\x1B[2J\x1B]0;owned\x07 x\n", "line 2: unknown key '\\x1B[2J\\x1B]0;owned\\x07'"},
      {std::string("board 1\nnode 4\ndi 1\0"
                   "9\n",
                   22),
       "line 3: bad count '1\\x009' (0..64)"},
      {"board 1\n" + std::string(500, 'k') + "\n",
       "line 2: unknown key '" + std::string(40, 'k') + "...'"},
  };
  for (const auto &c : cases) {
    const ParseResult r = parseConfig(c.text);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.expected);
    EXPECT_TRUE(noControls(r.error)) << r.error;
  }
}

TEST(ConfigErrors, PathThatIsNotAReadableFileSaysSo) {
  ParseResult r = loadConfigFile(HVX_TEST_DATA_DIR);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "cannot read the file: it is a directory");
  r = loadConfigFile(HVX_TEST_DATA_DIR "/does-not-exist.conf");
  EXPECT_EQ(r.error, "cannot read the file: No such file or directory");
  r = loadConfigFile("/dev/null");
  EXPECT_EQ(r.error, "cannot read the file: it is not a regular file");
  r = loadConfigFile(HVX_TEST_DATA_DIR "/init-faults.conf");
  EXPECT_TRUE(r.ok) << r.error;
}

}  // namespace
}  // namespace hvx::config
