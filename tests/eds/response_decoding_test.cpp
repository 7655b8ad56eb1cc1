/*
 * Checks that describeResponse turns an SDO reply into text by the type the device description
 * gives the addressed entry, and that formatValue renders further basic types directly. Each test
 * loads every_section.eds through description(). The case table pairs an index, sub-index,
 * direction and reply bytes with the expected text, and an empty string there means the reply
 * yields no description. Aborts are decoded from the reply bytes alone, so they are named even for
 * an undescribed entry or with no description at all.
 */
#include "eds/response_decoding.h"

#include <gtest/gtest.h>

#include <vector>

#include "eds/eds_reader.h"

namespace {

using namespace hvx::eds;

// EXPECT rather than ASSERT: a failed read is recorded and the test goes on with whatever
// description the reader returned.
DeviceDescription description() {
  const ReadResult r = readEdsFile(std::string(HVX_EDS_TEST_DATA) + "/every_section.eds");
  EXPECT_TRUE(r.ok) << r.error;
  return r.description;
}

TEST(ResponseDecoding, ValuesByTheirDescribedType) {
  const DeviceDescription d = description();
  struct Case {
    std::uint16_t index;
    std::uint8_t sub;
    bool write;
    std::vector<std::uint8_t> reply;
    std::string text;
  };
  // Worked example: the first reply's data bytes E8 03 read little-endian as 0x03E8, the 1000 in
  // the expected text.
  const Case cases[] = {
      // Expedited uploads: the size from the command byte.
      {0x1017,
       0,
       false,
       {0x4B, 0x17, 0x10, 0x00, 0xE8, 0x03, 0x00, 0x00},
       "UNSIGNED16 1000 (0x03E8)"},
      {0x1000,
       0,
       false,
       {0x43, 0x00, 0x10, 0x00, 0x94, 0x01, 0x02, 0x00},
       "UNSIGNED32 131476 (0x00020194)"},
      {0x2100, 1, false, {0x4B, 0x00, 0x21, 0x01, 0xF4, 0xFF, 0x00, 0x00}, "INTEGER16 -12"},
      {0x2200, 0, false, {0x43, 0x00, 0x22, 0x00, 0x00, 0x00, 0xA0, 0x3F}, "REAL32 1.25"},
      // A segmented upload: the value's bytes alone, trailing NULs dropped,
      // quotes and control characters escaped.
      {0x1008,
       0,
       false,
       {'H', 'V', 'X', ' ', 'M', 'i', 'x', 'e', 'd', ' ', 'I', '/', 'O'},
       "VISIBLE_STRING \"HVX Mixed I/O\""},
      {0x1008, 0, false, {'a', '"', 0x1B, 'b', 0, 0}, "VISIBLE_STRING \"a\\\"\\x1Bb\""},
      // Too few bytes for the type: nothing to say.
      {0x1000, 0, false, {0x01, 0x02}, ""},
      // Not described: no value; an abort is decoded all the same.
      {0x1018, 3, false, {0x43, 0x18, 0x10, 0x03, 0x01, 0x00, 0x00, 0x00}, ""},
      {0x1018,
       3,
       false,
       {0x80, 0x18, 0x10, 0x03, 0x11, 0x00, 0x09, 0x06},
       "abort 0x06090011: Sub-index does not exist"},
      {0x2000, 0, true, {0x80, 0x00, 0x20, 0x00, 0x34, 0x12, 0x00, 0x00}, "abort 0x00001234"},
      // A confirmed download, and a reply for another object.
      {0x1017, 0, true, {0x60, 0x17, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00}, "written"},
      {0x1017, 0, true, {0x60, 0x18, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(describeResponse(&d, c.index, c.sub, c.write, c.reply.data(), c.reply.size()),
              c.text);
  }
  // With no description at all, an abort still decodes: bytes 4 to 7, 00 00 02 06, give the code
  // 0x06020000 little-endian.
  const std::uint8_t abort[] = {0x80, 0x08, 0x10, 0x00, 0x00, 0x00, 0x02, 0x06};
  EXPECT_EQ(describeResponse(nullptr, 0x1008, 0, false, abort, 8),
            "abort 0x06020000: Object does not exist in the object dictionary");
}

TEST(ResponseDecoding, OtherBasicTypes) {
  const std::uint8_t one[] = {0x01};
  const std::uint8_t minus[] = {0x00, 0x00, 0x00, 0x80};
  const std::uint8_t unicode[] = {'O', 0, 'k', 0, 0xAC, 0x20};
  const std::uint8_t time[] = {0x10, 0x27, 0x00, 0x00, 0x05, 0x00};  // 10 s after midnight, day 5
  EXPECT_EQ(formatValue(*basicType(0x0001), one, 1), "TRUE");
  EXPECT_EQ(formatValue(*basicType(0x0004), minus, 4), "-2147483648");
  EXPECT_EQ(formatValue(*basicType(0x000B), unicode, 6), "\"Ok\\u20AC\"");
  EXPECT_EQ(formatValue(*basicType(0x000C), time, 6), "5 days 00:00:10.000");
  // This type is shown only by its length, not by its contents.
  EXPECT_EQ(formatValue(*basicType(0x000A), minus, 4), "4 bytes");
}

}  // namespace
