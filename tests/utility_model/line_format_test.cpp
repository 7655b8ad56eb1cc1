/*
 * Checks the text formatters that turn time stamps, PDO data, EMCY messages and receive-PDO
 * history into fixed-layout lines. Each case compares against the exact string, so spacing and
 * padding are part of what is tested.
 */
#include "model/line_format.h"

#include <gtest/gtest.h>

namespace hvx {
namespace {

// The two halves form one 64-bit count of 0.1 ms units: 0xFFFFFFFF is 4294967295, shown as
// 0000429496.7295, and high 1 adds 2^32 to give .7296. The integer part is padded to ten digits
// but never cut.
TEST(LineFormat, TimeStampHasTenIntegerDigitsAndFourDecimals) {
  struct Case {
    std::uint32_t high, low;
    const char *text;
  };
  const Case cases[] = {
      {0, 0, "0000000000.0000"},
      {0, 123456789, "0000012345.6789"},
      {0, 123456, "0000000012.3456"},
      {0, 0xFFFFFFFFu, "0000429496.7295"},
      {1, 0, "0000429496.7296"},                            // the high half counts 2^32 units
      {0xFFFFFFFFu, 0xFFFFFFFFu, "1844674407370955.1615"},  // more than ten digits
  };
  for (const Case &c : cases) {
    EXPECT_EQ(formatTimeStamp(c.high, c.low), QString::fromLatin1(c.text)) << c.text;
  }
}

// Each byte is two upper-case hex digits and three spaces; the node line adds the COB-ID as three
// hex digits between " -- " separators.
TEST(LineFormat, ReceivedLinesOfATwoByteMessage) {
  const std::uint8_t data[8] = {0x01, 0x02};
  // 12.3456 s is 123456 units of 0.1 ms.
  EXPECT_EQ(formatTxPdoLine(0, 123456, 2, data), "0000000012.3456  --  01   02   ");
  EXPECT_EQ(formatTxNodeLine(0, 123456, 0x181, 2, data), "0000000012.3456 -- 181 -- 01   02   ");
}

// A zero length shows "XX", and a length above 8 is clipped to the 8 data bytes.
TEST(LineFormat, DataPartOfEmptyFullAndOverlongMessages) {
  const std::uint8_t data[8] = {0x0A, 0xFF, 0, 1, 2, 3, 4, 0xab};
  EXPECT_EQ(formatPdoData(0, data), "XX");
  EXPECT_EQ(formatTxNodeLine(0, 0, 0x18, 0, data), "0000000000.0000 -- 018 -- XX");
  EXPECT_EQ(formatPdoData(8, data), "0A   FF   00   01   02   03   04   AB   ");
  EXPECT_EQ(formatPdoData(200, data), formatPdoData(8, data));  // never past the 8 bytes
}

// All eight bytes are shown whatever the message used, and the date arguments come as month, day,
// year, then hour, minute, second.
TEST(LineFormat, EmcyLine) {
  const std::uint8_t data[8] = {0x10, 0x82, 0x11, 0, 0, 0, 0, 0};
  EXPECT_EQ(formatEmcyLine(0x81, data, 12, 14, 2026, 11, 15, 7),
            "081 -- 10 82 11 00 00 00 00 00 -- 12/14/2026 11:15:07");
}

// Message lines separate bytes by two spaces with three after the last, then the name after ":".
// History lines number the entry in four digits and use single spaces, so zero bytes leave "- -".
TEST(LineFormat, ReceivePdoMessageAndHistoryLines) {
  const std::uint8_t data[8] = {0x0A, 0xFF};
  EXPECT_EQ(formatRxMessageLine(0x201, 2, data, QStringLiteral("valve")),
            "201 - 2 - 0A  FF   :valve");
  const std::uint8_t three[8] = {0x01, 0x00, 0xAB};
  EXPECT_EQ(formatRxMessageLine(0x201, 3, three, QStringLiteral("x")), "201 - 3 - 01  00  AB   :x");
  const QString ts = formatHistoryTime(QDateTime(QDate(2026, 12, 14), QTime(11, 15, 7)));
  EXPECT_EQ(ts, "12/14/2026  11:15:07");
  EXPECT_EQ(formatRxHistoryLine(1, 0x201, 2, data, ts),
            "0001 - 201 - 0A FF - 12/14/2026  11:15:07");
  EXPECT_EQ(formatRxHistoryLine(12, 0x201, 0, data, ts), "0012 - 201 - - 12/14/2026  11:15:07");
}

}  // namespace
}  // namespace hvx
