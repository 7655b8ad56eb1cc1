/*
 * Exercises the EDS reader on a hand-written sample file and on edited copies of one small valid
 * file. readEdsFile and readEds both return a ReadResult: the sample tests look entries and
 * objects up in its DeviceDescription, and the malformed cases compare its error text exactly,
 * line number included. fileText loads the sample as raw bytes, and edited builds each malformed
 * input from kBase. Further tests check the limits on key lines and on expanded entries, and check
 * that every truncated copy of the sample is either read or refused with a message.
 */
#include "eds/eds_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eds/data_types.h"

namespace {

using namespace hvx::eds;
using hvx::canopen::kInteger16;
using hvx::canopen::kReal32;
using hvx::canopen::kUnsigned16;
using hvx::canopen::kUnsigned32;
using hvx::canopen::kUnsigned8;
using hvx::canopen::kVisibleString;

// Binary mode keeps the file's bytes as they are, so CR characters reach readEds exactly as
// readEdsFile would see them.
std::string fileText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// HVX_EDS_TEST_DATA is a macro naming the test data directory, joined here with the sample's file
// name.
const std::string kSample = std::string(HVX_EDS_TEST_DATA) + "/every_section.eds";

TEST(EdsReader, HandWrittenSampleEntries) {
  // With node id 5, terms that use $NODEID resolve to numbers; for example, the default of 0x1800
  // sub 1 becomes 0x180 + 5 = 0x185.
  const ReadResult r = readEdsFile(kSample, {.nodeId = 5});
  ASSERT_TRUE(r.ok) << r.error;
  const DeviceDescription &d = r.description;

  // An empty number means the entry has no numeric default at all, either because its default is
  // text (0x1008) or because it has none.
  struct Row {
    std::uint16_t index;
    std::uint8_t sub;
    const char *name;
    std::uint16_t type;
    AccessType access;
    bool pdo;
    std::optional<std::uint64_t> number;
  };
  // The INTEGER16 rows expect 0xFFF4, which is -12 in 16-bit two's complement, so a negative
  // default is kept as the entry's own bit pattern rather than as a 64-bit negative value.
  const Row rows[] = {
      {0x1000, 0, "Device type", kUnsigned32, AccessType::ReadOnly, false, 0x00020194},
      {0x1001, 0, "Error register", kUnsigned8, AccessType::ReadOnly, true, 0},
      {0x1008, 0, "Manufacturer device name", kVisibleString, AccessType::Const, false, {}},
      // No ObjectType: a VAR.
      {0x1017, 0, "Producer heartbeat time", kUnsigned16, AccessType::ReadWrite, false, 1000},
      {0x1018, 2, "Product code", kUnsigned32, AccessType::ReadOnly, false, 0x00020002},
      {0x1800, 1, "COB-ID used by TPDO", kUnsigned32, AccessType::ReadWrite, false, 0x185},
      // Sub-indices need not be contiguous.
      {0x1800, 5, "Event timer", kUnsigned16, AccessType::ReadWrite, false, 0},
      // A type defined in the file itself.
      {0x2000, 0, "Calibration date", 0x0020, AccessType::ReadWrite, false, {}},
      // CompactSubObj: the count, then names from [2100Name], a negative default.
      {0x2100, 0, "NrOfObjects", kUnsigned8, AccessType::ReadOnly, false, 2},
      {0x2100, 1, "Offset channel A", kInteger16, AccessType::ReadWrite, false, 0xFFF4},
      {0x2100, 2, "Offset channel B", kInteger16, AccessType::ReadWrite, false, 0xFFF4},
      {0x2200, 0, "Scale factor", kReal32, AccessType::ReadWriteOutput, true, {}},
      {0x6100, 2, "Pressure channel B", kInteger16, AccessType::ReadWriteInput, true, {}},
      {0x0020, 1, "Day", kUnsigned32, AccessType::ReadOnly, false, {}},
  };
  for (const Row &row : rows) {
    // Labels each failure with its row, for example "1800sub5", because the rows share one loop.
    SCOPED_TRACE(testing::Message() << std::hex << row.index << "sub" << int(row.sub));
    const Entry *e = d.entry(row.index, row.sub);
    // Asserting here ends the test before the null entry would be dereferenced below.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, row.name);
    EXPECT_EQ(e->dataType, row.type);
    EXPECT_EQ(e->access, row.access);
    EXPECT_EQ(e->pdoMapping, row.pdo);
    EXPECT_EQ(e->defaultNumber, row.number);
  }
  // Text defaults and ParameterValue are kept as optional strings beside defaultNumber; sub 2 of
  // 0x2100 carries a ParameterValue and sub 1 does not.
  EXPECT_EQ(d.entry(0x1008, 0)->defaultValue, "PT-2");
  EXPECT_EQ(d.entry(0x2100, 2)->parameterValue, "0x0010");
  EXPECT_FALSE(d.entry(0x2100, 1)->parameterValue);
  // Sub-index 2 of 0x1800 is absent because sub-indices need not be contiguous, and a VAR such as
  // 0x1008 has only sub-index 0.
  EXPECT_EQ(d.entry(0x1800, 2), nullptr);
  EXPECT_EQ(d.entry(0x1008, 1), nullptr);
  EXPECT_EQ(d.object(0x1800)->objectLinks, (std::vector<std::uint16_t>{0x6100, 0x2100}));
  EXPECT_EQ(d.object(0x2100)->objectType, ObjectCode::Array);
  EXPECT_EQ(d.object(0x2100)->compactSubObj, 2u);
  EXPECT_EQ(d.object(0x0020)->objectType, ObjectCode::DefStruct);

  EXPECT_EQ(d.vendorNumber, 0x12ABu);
  EXPECT_EQ(d.productNumber, 0x00020002u);
  EXPECT_EQ(d.revisionNumber, 0x00010003u);
  EXPECT_EQ(d.vendorName, "Example Sensors");
  EXPECT_EQ(d.productName, "PT-2 Pressure Transmitter");
  EXPECT_EQ(d.fileInfo.at("EDSVersion"), "4.0");
  EXPECT_EQ(d.deviceInfo.at("OrderCode"), "PT-2-A");
}

TEST(EdsReader, NodeIdFromOptionsElseCommissioningElseUnresolved) {
  const std::string sample = fileText(kSample);
  // With neither a node id option nor a commissioning section, the $NODEID default stays
  // unresolved and its number is empty.
  EXPECT_FALSE(readEds(sample).description.entry(0x1800, 1)->defaultNumber);

  // A DCF names its node; a given node id wins over it.
  const std::string dcf = sample + "\n[DeviceComissioning]\nNodeID=0x10\nBaudrate=500\n";
  EXPECT_EQ(readEds(dcf).description.entry(0x1800, 1)->defaultNumber, 0x190u);
  EXPECT_EQ(readEds(dcf, {.nodeId = 3}).description.entry(0x1800, 1)->defaultNumber, 0x183u);
  // The node id may also come second, and keys are case-insensitive.
  std::string reversed = sample;
  // The 13 characters replaced are exactly "$NODEID+0x180", turned around and written in lower
  // case.
  reversed.replace(reversed.find("$NODEID+0x180"), 13, "0x180+$nodeid");
  EXPECT_EQ(readEds(reversed, {.nodeId = 1}).description.entry(0x1800, 1)->defaultNumber, 0x181u);
}

// A small valid file; each malformed case below edits some of its lines.
const std::vector<std::string> kBase = {
    "[FileInfo]",                 //  1
    "FileName=m.eds",             //  2
    "[DeviceInfo]",               //  3
    "VendorNumber=1",             //  4
    "ProductNumber=2",            //  5
    "[MandatoryObjects]",         //  6
    "SupportedObjects=2",         //  7
    "1=0x1000",                   //  8
    "2=0x1018",                   //  9
    "[1000]",                     // 10
    "ParameterName=Device type",  // 11
    "DataType=0x0007",            // 12
    "AccessType=ro",              // 13
    "[1018]",                     // 14
    "ParameterName=Identity",     // 15
    "ObjectType=0x9",             // 16
    "SubNumber=2",                // 17
    "[1018sub0]",                 // 18
    "ParameterName=Count",        // 19
    "DataType=0x0005",            // 20
    "AccessType=ro",              // 21
    "DefaultValue=1",             // 22
    "[1018sub1]",                 // 23
    "ParameterName=Vendor-ID",    // 24
    "DataType=0x0007",            // 25
    "AccessType=ro",              // 26
};

// Line numbers are 1-based. Empty text keeps a blank line so the later numbers stay put, while
// text containing "\n" inserts lines and shifts every later line down.
std::string edited(const std::vector<std::pair<int, std::string>> &edits) {
  std::vector<std::string> lines = kBase;
  for (const auto &[line, text] : edits)
    lines[static_cast<std::size_t>(line - 1)] = text;
  std::string out;
  for (const std::string &l : lines)
    out += l + "\r\n";
  return out;
}

TEST(EdsReader, BaseFileOfTheMalformedCasesIsValid) {
  const ReadResult r = readEds(edited({}));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.description.entry(0x1018, 0)->defaultNumber, 1u);
}

TEST(EdsReader, RefusesMalformedFilesNamingTheLine) {
  struct Case {
    const char *what;
    std::vector<std::pair<int, std::string>> edits;
    std::string message;
  };
  const Case cases[] = {
      {"no '='",
       {{13, "AccessType ro"}},
       "line 13: 'AccessType ro' is neither a [section] nor a key=value line"},
      {"missing SubNumber", {{17, ""}}, "line 14: [1018] has no SubNumber"},
      {"sub-index above 0xFE",
       {{23, "[1018subFF]"}},
       "line 23: sub-index of [1018subFF] is above 0xFE"},
      {"1 MB line",
       {{2, "FileName=" + std::string(1 << 20, 'x')}},
       "line 2: longer than 4096 characters"},
      {"unknown DataType", {{12, "DataType=0x0099"}}, "line 12: unknown DataType 0x0099"},
      {"unknown AccessType",
       {{13, "AccessType=readonly"}},
       "line 13: AccessType 'readonly' is not ro, wo, rw, rwr, rww or const"},
      {"SubNumber disagrees",
       {{17, "SubNumber=3"}},
       "line 14: [1018] says SubNumber=3 but has 2 sub-object sections"},
      {"default too large",
       {{22, "DefaultValue=256"}},
       "line 22: DefaultValue '256' does not fit UNSIGNED8"},
      {"default not a number",
       {{22, "DefaultValue=one"}},
       "line 22: DefaultValue 'one' does not fit UNSIGNED8"},
      {"escape sequence", {{11, "ParameterName=Dev\x1b[2Jice"}}, "line 11: control character 0x1B"},
      {"NUL byte",
       {{11, std::string("ParameterName=Dev\0ice", 21)}},
       "line 11: control character 0x00"},
      {"section twice",
       {{18, "[1000]"}},
       "line 18: section [1000] appears twice (first on line 10)"},
      {"key twice", {{13, "DataType=0x0005"}}, "line 13: key 'DataType' appears twice in [1000]"},
      {"listed, no section",
       {{7, "SupportedObjects=3"}, {9, "2=0x1018\n3=0x1001"}},
       "line 10: object 1001 is listed but has no [1001] section"},
      {"section, not listed",
       {{7, "SupportedObjects=1"}, {9, ""}},
       "line 14: object [1018] is in no object list"},
      {"list entry beyond the count",
       {{9, "3=0x1018"}},
       "line 9: key '3' of [MandatoryObjects] is not a number from 1 to 2"},
      {"no [FileInfo]", {{1, "[FileInformation]"}}, "no [FileInfo] section"},
      {"key before any section",
       {{1, "Key=1\n[FileInfo]"}},
       "line 1: key=value before the first [section]"},
      {"bad ObjectType",
       {{16, "ObjectType=0x3"}},
       "line 16: ObjectType '0x3' is not 0x0, 0x2, 0x5, 0x6, 0x7, 0x8 or 0x9"},
      {"bad VendorNumber",
       {{4, "VendorNumber=acme"}},
       "line 4: VendorNumber 'acme' is not a number from 0 to 4294967295"},
      {"sub-index not hex",
       {{23, "[1018subXY]"}},
       "line 23: [1018subXY] has no hexadecimal sub-index"},
      {"index of three digits",
       {{10, "[100]"}},
       "line 10: object section [100] needs exactly four hex digits"},
      {"section not closed", {{10, "[1000"}}, "line 10: section name '[1000' has no closing ']'"},
      {"denotation without its object",
       {{26, "AccessType=ro\n[2000Denotation]"}},
       "line 27: [2000Denotation] has no object section [2000]"},
      {"sub-object of a VAR",
       {{23, "[1000sub1]"}},
       "line 23: [1000sub1] belongs to an object without sub-objects"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts again from kBase, so the edits of one case never carry into the next.
    const ReadResult r = readEds(edited(c.edits));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.message);
  }
}

TEST(EdsReader, RefusesWhatIsNotAFileAndTooManyEntries) {
  // The directory itself is passed, so reading must fail with the path quoted in the message; the
  // literal is spliced together with the macro at compile time.
  EXPECT_EQ(readEdsFile(HVX_EDS_TEST_DATA).error, "'" HVX_EDS_TEST_DATA "' is not a readable file");
  EXPECT_FALSE(readEdsFile(std::string(HVX_EDS_TEST_DATA) + "/missing.eds").ok);

  std::string keys = "[FileInfo]\n";
  for (std::size_t i = 0; i <= kMaxKeys; ++i)
    keys += "k" + std::to_string(i) + "=1\n";
  EXPECT_EQ(readEds(keys).error, "line 300002: more than 300000 key=value lines");

  // 500 compact arrays of 254 entries: a small file that would expand past the limit.
  std::string many = edited({{7, "SupportedObjects=502"}});
  for (int i = 0; i < 500; ++i) {
    char index[8];
    // Formats the indices 0x2000 to 0x21F3 as exactly four hex digits, as an object section name
    // needs.
    std::snprintf(index, sizeof index, "%04X", 0x2000 + i);
    many += std::string("[") + index +
            "]\nParameterName=A\nObjectType=0x8\nDataType=0x0005\n"
            "AccessType=ro\nCompactSubObj=254\n";
  }
  std::string list;
  for (int i = 0; i < 500; ++i) {
    char entry[24];
    // The list keys run from 3 to 502, following 1 and 2 already present in [MandatoryObjects].
    std::snprintf(entry, sizeof entry, "%d=0x%04X\n", i + 3, 0x2000 + i);
    list += entry;
  }
  // Inserting in front of [1000] places the new keys inside [MandatoryObjects], directly after its
  // last existing key.
  many.insert(many.find("[1000]"), list);
  const ReadResult r = readEds(many);
  EXPECT_FALSE(r.ok);
  // Only a substring is checked, because the message may carry a line prefix.
  EXPECT_NE(r.error.find("more than 100000 object entries"), std::string::npos) << r.error;
}

// Every prefix of the sample is either read or refused with a message.
TEST(EdsReader, EveryCutOfTheSampleIsReadOrRefused) {
  const std::string sample = fileText(kSample);
  // Steps of 7 cover the empty prefix and many partial lines and sections; the prefix ends exactly
  // at the full sample only when its length is a multiple of 7.
  for (std::size_t n = 0; n <= sample.size(); n += 7) {
    const ReadResult r = readEds(std::string_view(sample).substr(0, n));
    // A refusal must come with a message; ok being false with empty error text fails the check.
    EXPECT_TRUE(r.ok || !r.error.empty()) << n;
  }
}

}  // namespace
