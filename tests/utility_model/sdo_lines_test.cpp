/*
 * Tests the helpers behind SDO request lines: filtering typed hex, padding fields to fixed widths,
 * pairing data digits into bytes, composing a request and naming its problem, and formatting and
 * parsing request and response lines. The last test checks the pixel extent of a list of such
 * lines. Each test feeds literal inputs and compares the exact strings or bytes returned, so the
 * expected texts fix the line layouts that the parser must read back.
 */
#include "formatters/sdo_lines.h"

#include <gtest/gtest.h>

#include <array>

#include "model/text_list.h"

namespace hvx::sdo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// filteredText gets the typed text, the last accepted text and the input kind. When the typed text
// holds any character the kind refuses, the whole last text comes back, not the typed text minus
// that character: the paste "E8 03 xx" returns "10".
TEST(SdoLines, FilterKeepsAcceptedTextAndRestoresTheLastAcceptedWhole) {
  struct Case {
    const char *typed;
    HexInput kind;
    const char *kept;
  };
  // The empty typed text is kept as it is, so clearing a field is not undone by refilling it.
  const Case cases[] = {
      {"10aF", HexInput::Digits, "10aF"},
      {"10G", HexInput::Digits, "10"},  // typed G: back to the last text
      {"1 0", HexInput::Digits, "10"},  // space refused outside Data
      {"E8 03", HexInput::DigitsAndSpace, "E8 03"},
      {"E8 03 xx", HexInput::DigitsAndSpace, "10"},  // a paste with one wrong character
      {"", HexInput::Digits, ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(filteredText(QString::fromLatin1(c.typed), QStringLiteral("10"), c.kind),
              QString::fromLatin1(c.kept))
        << c.typed;
  }
  // A last text with a space is no text to restore in Index: the field empties.
  EXPECT_EQ(filteredText(QStringLiteral("G"), QStringLiteral("1 2"), HexInput::Digits), "");
}

// normaliseHex left-pads with zeros to the width and upper-cases. Longer text keeps only its low
// digits ("1234" at width 2 gives "34"), an empty string gives all zeros, and a space gives no
// value at all.
TEST(SdoLines, NormalisingPadsUpperCasesAndKeepsLowDigits) {
  EXPECT_EQ(normaliseHex(QStringLiteral("1"), 4), QStringLiteral("0001"));
  EXPECT_EQ(normaliseHex(QStringLiteral("fff"), 4), QStringLiteral("0FFF"));
  EXPECT_EQ(normaliseHex(QString(), 2), QStringLiteral("00"));
  EXPECT_EQ(normaliseHex(QStringLiteral("a"), 2), QStringLiteral("0A"));
  EXPECT_EQ(normaliseHex(QStringLiteral("1234"), 2), QStringLiteral("34"));
  EXPECT_FALSE(normaliseHex(QStringLiteral("1 2"), 2).has_value());
}

// Hex digits are taken two at a time within each run, and a lone digit left over becomes its own
// byte: "123" gives 0x12 then 0x03. Any other character ends a run and is skipped, which is why
// "x-1:" yields only 0x01.
TEST(SdoLines, DataScanPairsAdjacentDigitsAndSkipsTheRest) {
  EXPECT_EQ(scanDataBytes(u"1 23 4567 8"), (Bytes{0x01, 0x23, 0x45, 0x67, 0x08}));
  EXPECT_EQ(scanDataBytes(u"123"), (Bytes{0x12, 0x03}));
  EXPECT_EQ(scanDataBytes(u"  e8 03  "), (Bytes{0xE8, 0x03}));
  EXPECT_EQ(scanDataBytes(u"x-1:"), (Bytes{0x01}));
  EXPECT_TRUE(scanDataBytes(u"").empty());
}

// The fields go in the order index, sub-index, length, data, description. Empty fields become
// zeros of their width, data is trimmed to "1 2", and its scanned bytes are kept as request.bytes.
TEST(SdoLines, ComposeNormalisesEveryFieldAndFlagsTooManyBytes) {
  Composed c = composeRequest(
      {QStringLiteral("1"), QString(), QString(), QStringLiteral(" 1 2 "), QStringLiteral("d")});
  EXPECT_EQ(c.problem, RequestProblem::None);
  EXPECT_EQ(c.request.fields.index, "0001");
  EXPECT_EQ(c.request.fields.subIndex, "00");
  EXPECT_EQ(c.request.fields.len, "00");
  EXPECT_EQ(c.request.fields.data, "1 2");
  EXPECT_EQ(c.request.index, 1);
  EXPECT_EQ(c.request.len, 0);
  EXPECT_EQ(c.request.bytes, (Bytes{1, 2}));

  // kMaxRequestBytes copies of "AB " is exactly the limit and passes. One more digit "C" adds a
  // byte and gives TooManyBytes.
  QString full;
  for (int i = 0; i < kMaxRequestBytes; ++i)
    full += QStringLiteral("AB ");
  EXPECT_EQ(composeRequest({{}, {}, QStringLiteral("1"), full, {}}).problem, RequestProblem::None);
  c = composeRequest(
      {QStringLiteral("fff"), {}, QStringLiteral("1"), full + QStringLiteral("C"), {}});
  EXPECT_EQ(c.problem, RequestProblem::TooManyBytes);
  EXPECT_EQ(c.request.fields.index, "0FFF");  // normalised all the same
  EXPECT_TRUE(tooManyBytesText().contains(QStringLiteral("256")));

  // A field that is not hex gives NotANumber, and badText keeps that field's text for the message.
  c = composeRequest({QStringLiteral("1G"), {}, {}, {}, {}});
  EXPECT_EQ(c.problem, RequestProblem::NotANumber);
  EXPECT_EQ(c.badText, "1G");
}

// dataForLength pads with 00 bytes or cuts to len bytes, and len 0 gives an empty string.
// dataAsSent shows the bytes themselves, and an empty vector shows "00".
TEST(SdoLines, DataFollowsLenWhenListedAndTheBytesSentWhenSent) {
  EXPECT_EQ(dataForLength({0x01}, 3), "01 00 00");
  EXPECT_EQ(dataForLength({0x11, 0x22}, 1), "11");
  EXPECT_EQ(dataForLength({0x11}, 0), "");
  EXPECT_EQ(dataAsSent({0x11, 0x22}), "11 22");
  EXPECT_EQ(dataAsSent({}), "00");
}

// The length field picks the form in these cases: "00" gives an "R " line with "XX" in place of
// whatever data holds, and any other length gives a "W " line showing the data text.
TEST(SdoLines, RequestLinesOfBothForms) {
  EXPECT_EQ(formatRequestLine({QStringLiteral("1017"), QStringLiteral("00"), QStringLiteral("02"),
                               QStringLiteral("E8 03"), QStringLiteral("heartbeat")}),
            "W 1017  00  02 - E8 03 :heartbeat");
  EXPECT_EQ(formatRequestLine({QStringLiteral("1008"), QStringLiteral("00"), QStringLiteral("00"),
                               QStringLiteral("ignored"), QStringLiteral("name")}),
            "R  1008  00  00 - XX :name");
  EXPECT_EQ(formatRequestLine({QStringLiteral("0001"), QStringLiteral("00"), QStringLiteral("03"),
                               QStringLiteral("01 00 00"), QString()}),
            "W 0001  00  03 - 01 00 00 :");
}

// The text after the first colon that follows the first dash becomes the description, further
// dashes and colons included, and "XX" reads back as empty data. The other fields sit at fixed
// offsets counted back from the dash. In "W 1 - :" the dash is at position 4, so len is positions
// 1 and 2, " 1", and index and sub-index fall before the start and stay empty.
TEST(SdoLines, CopyingALineBackUsesTheFirstDashAndColon) {
  struct Case {
    const char16_t *line;
    Fields want;
  };
  const Case cases[] = {
      {u"W 1017  00  02 - E8 03 :a-b:c", {"1017", "00", "02", "E8 03", "a-b:c"}},
      {u"R  1008  00  00 - XX :name", {"1008", "00", "00", "", "name"}},
      {u"W 0001  00  03 - 01 00 00 :", {"0001", "00", "03", "01 00 00", ""}},
      // Odd lines (a hand-edited settings file) give short texts, nothing more.
      {u"-", {"", "", "", "", ""}},
      {u"", {"", "", "", "", ""}},
      {u"W 1 - :", {"", "", " 1", "", ""}},
  };
  for (const Case &c : cases) {
    const Fields f = parseRequestLine(QStringView(c.line));
    const QString line = QString::fromUtf16(c.line);
    EXPECT_EQ(f.index, c.want.index) << line.toStdString();
    EXPECT_EQ(f.subIndex, c.want.subIndex) << line.toStdString();
    EXPECT_EQ(f.len, c.want.len) << line.toStdString();
    EXPECT_EQ(f.data, c.want.data) << line.toStdString();
    EXPECT_EQ(f.description, c.want.description) << line.toStdString();
  }
}

// The first number is zero-padded to seven digits ("3" gives "0000003"), but 12345678 shows in
// full. The length prints in hex with at least two digits: 8 gives "08" and 0x258 gives "258". The
// bytes shown stop at the buffer's end, and length 0 still shows the first byte.
TEST(SdoLines, ResponseLineShowsTheFirstByteAlwaysAndNeverPassesTheBuffer) {
  const std::array<std::uint8_t, 8> upload = {0x43, 0x00, 0x10, 0x00, 0x91, 0x01, 0x0F, 0x00};
  EXPECT_EQ(formatResponseLine(3, QStringLiteral("1000"), QStringLiteral("00"), 8, upload.data(),
                               upload.size()),
            "0000003  1000  00  08 - 43 00 10 00 91 01 0F 00");
  const std::uint8_t zero[1] = {0};
  EXPECT_EQ(formatResponseLine(1, QStringLiteral("1017"), QStringLiteral("00"), 0, zero, 1),
            "0000001  1017  00  00 - 00");
  // A length beyond the buffer shows the buffer's bytes only; the length as reported.
  const QString line = formatResponseLine(12345678, QStringLiteral("2000"), QStringLiteral("01"),
                                          0x258, upload.data(), upload.size());
  EXPECT_EQ(line, "12345678  2000  01  258 - 43 00 10 00 91 01 0F 00");
}

// listExtent follows the widest line: it stays when a narrower line goes, falls to the next widest
// when the widest goes, follows a replace, and is 0 once the list is cleared.
TEST(SdoLines, ExtentFollowsTheWidestLineThroughChangeAndDelete) {
  EXPECT_EQ(lineWidth(31), 201);
  TextList list(TextList::Order::Sorted);
  const QString narrow = QStringLiteral("R  1008  00  00 - XX :");      // 22 chars, 143 px
  const QString middle = QStringLiteral("W 1017  00  02 - E8 03 :hb");  // 26 chars, 169 px
  const QString wide = QStringLiteral("W 2000  00  04 - 01 02 03 04 :widest");
  for (const QString &l : {narrow, middle, wide})
    list.add(l);
  EXPECT_EQ(listExtent(list), lineWidth(wide.size()));

  list.removeAt(list.lines().indexOf(narrow));  // a narrower line: the extent stays
  EXPECT_EQ(listExtent(list), lineWidth(wide.size()));
  list.removeAt(list.lines().indexOf(wide));  // the widest: shrinks to the next
  EXPECT_EQ(listExtent(list), 169);
  // After both removals only the middle line is left, at row 0; replacing it with narrow leaves
  // 143 px.
  list.replace(0, narrow);  // the widest changed to a narrower line
  EXPECT_EQ(listExtent(list), 143);
  list.clear();
  EXPECT_EQ(listExtent(list), 0);
}

}  // namespace
}  // namespace hvx::sdo
