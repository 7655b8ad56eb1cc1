#include "model/pdo_mapping.h"

#include <gtest/gtest.h>

namespace hvx {
namespace {

QStringList texts(const std::vector<MappingRow> &rows) {
  QStringList out;
  for (const MappingRow &r : rows)
    out << r.text;
  return out;
}

std::vector<int> entries(const std::vector<MappingRow> &rows) {
  std::vector<int> out;
  for (const MappingRow &r : rows)
    out.push_back(r.entry);
  return out;
}

// A transmit PDO mapping DI group 1 and AI channel 2, built as the panel does.
PdoSlot diAndAi() {
  PdoSlot pdo;
  appendMappingEntry(pdo, ioMapping(IoObject::DigitalInput, 1));
  appendMappingEntry(pdo, ioMapping(IoObject::AnalogInput, 2));
  return pdo;
}

// A PDO of n entries of one object, channels 1..n.
PdoSlot filledWith(IoObject object, int n) {
  PdoSlot pdo;
  for (int c = 1; c <= n; ++c)
    appendMappingEntry(pdo, ioMapping(object, c));
  return pdo;
}

TEST(PdoMapping, ValuesOfTheFourObjects) {
  EXPECT_EQ(ioMapping(IoObject::DigitalInput, 3).value(), 0x60000308u);
  EXPECT_EQ(ioMapping(IoObject::AnalogInput, 2).value(), 0x64010210u);
  EXPECT_EQ(ioMapping(IoObject::DigitalOutput, 1).value(), 0x62000108u);
  EXPECT_EQ(ioMapping(IoObject::AnalogOutput, 12).value(), 0x64110C10u);
  EXPECT_EQ(ioMapping(IoObject::AnalogInput, 2).bytes(),
            (std::array<std::uint8_t, 4>{0x10, 0x02, 0x01, 0x64}));
  EXPECT_EQ(ioObjectOfPage(PdoDirection::Tx, 1), IoObject::AnalogInput);
  EXPECT_EQ(ioObjectOfPage(PdoDirection::Rx, 0), IoObject::DigitalOutput);
  EXPECT_EQ(pickListLines(IoObject::AnalogOutput, 2), (QStringList{"AO 01", "AO 02"}));
  EXPECT_TRUE(pickListLines(IoObject::DigitalInput, 0).isEmpty());
}

TEST(PdoMapping, RowsOfATransmitPdo) {
  const PdoSlot pdo = diAndAi();
  EXPECT_EQ(texts(mappingRows(pdo, PdoDirection::Tx)),
            (QStringList{"Data 0: DI 01", "Data 1: AI_L 02", "Data 2: AI_H 02"}));
  EXPECT_EQ(entries(mappingRows(pdo, PdoDirection::Tx)), (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(pdo.DataLength, 3);
  EXPECT_EQ(pdo.EntryCount, 2);
  // Seen as a receive PDO, input objects are foreign: no rows.
  EXPECT_TRUE(mappingRows(pdo, PdoDirection::Rx).empty());
}

TEST(PdoMapping, RowsOfAReceivePdo) {
  PdoSlot pdo;
  appendMappingEntry(pdo, ioMapping(IoObject::AnalogOutput, 4));
  appendMappingEntry(pdo, ioMapping(IoObject::DigitalOutput, 2));
  EXPECT_EQ(texts(mappingRows(pdo, PdoDirection::Rx)),
            (QStringList{"Data 0: AO_L 04", "Data 1: AO_H 04", "Data 2: DO 02"}));
}

// Entries of other objects show no row and take no data position; the rows
// of the I/O entries still name their own entry.
TEST(PdoMapping, ForeignEntriesShowNoRowAndRowsKeepTheirEntry) {
  PdoSlot pdo;
  NetworkTable::storeMapping(
      pdo, 3, 7, std::array<std::uint32_t, 3>{0x10000020, 0x60000108, 0x64010210}.data());
  const auto rows = mappingRows(pdo, PdoDirection::Tx);
  EXPECT_EQ(texts(rows), (QStringList{"Data 0: DI 01", "Data 1: AI_L 02", "Data 2: AI_H 02"}));
  EXPECT_EQ(entries(rows), (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(firstRowOfEntry(rows, 2), 1);
  EXPECT_EQ(firstRowOfEntry(rows, 0), std::nullopt);
  // The 32-bit entry is not counted by the room check.
  EXPECT_EQ(mappedBytes(pdo), 3);
}

TEST(PdoMapping, RoomCheckByBytesUsed) {
  struct Case {
    PdoSlot pdo;
    IoObject object;
    bool fits;
  };
  Case cases[] = {
      {filledWith(IoObject::AnalogInput, 3), IoObject::AnalogInput, true},    // 6 bytes used
      {filledWith(IoObject::DigitalInput, 7), IoObject::AnalogInput, false},  // 7 bytes used
      {filledWith(IoObject::DigitalInput, 7), IoObject::DigitalInput, true},  // 7 bytes used
      {filledWith(IoObject::AnalogInput, 4), IoObject::DigitalInput, false},  // 8 bytes used
      {PdoSlot{}, IoObject::AnalogInput, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(hasRoomFor(c.pdo, ioMapping(c.object, 1)), c.fits)
        << mappedBytes(c.pdo) << " bytes, " << ioObjectName(c.object).toStdString();
  }
  PdoSlot six = filledWith(IoObject::AnalogInput, 3);
  appendMappingEntry(six, ioMapping(IoObject::AnalogInput, 4));
  EXPECT_EQ(six.EntryCount, 4);
  EXPECT_EQ(six.DataLength, 8);
}

TEST(PdoMapping, ChangeFollowsTheBitLength) {
  PdoSlot pdo = diAndAi();
  // Row "Data 2: AI_H 02" shows entry 1; DI 03 replaces it.
  const int k = mappingRows(pdo, PdoDirection::Tx)[2].entry;
  ASSERT_EQ(k, 1);
  replaceMappingEntry(pdo, k, ioMapping(IoObject::DigitalInput, 3));
  EXPECT_EQ(entryOf(pdo, 1).value(), 0x60000308u);
  EXPECT_EQ(pdo.DataLength, 2);
  EXPECT_EQ(texts(mappingRows(pdo, PdoDirection::Tx)),
            (QStringList{"Data 0: DI 01", "Data 1: DI 03"}));
  replaceMappingEntry(pdo, 0, ioMapping(IoObject::AnalogInput, 1));
  EXPECT_EQ(pdo.DataLength, 3);
  // Beyond the entries: nothing happens.
  replaceMappingEntry(pdo, 2, ioMapping(IoObject::AnalogInput, 1));
  EXPECT_EQ(pdo.EntryCount, 2);
  EXPECT_EQ(pdo.DataLength, 3);
}

TEST(PdoMapping, RemoveMovesTheLaterEntriesDown) {
  PdoSlot pdo = diAndAi();
  appendMappingEntry(pdo, ioMapping(IoObject::DigitalInput, 2));
  removeMappingEntry(pdo, 0);
  EXPECT_EQ(pdo.EntryCount, 2);
  EXPECT_EQ(pdo.DataLength, 3);
  EXPECT_EQ(entryOf(pdo, 0), ioMapping(IoObject::AnalogInput, 2));
  EXPECT_EQ(entryOf(pdo, 1), ioMapping(IoObject::DigitalInput, 2));
  removeMappingEntry(pdo, 0);
  EXPECT_EQ(pdo.DataLength, 1);
  removeMappingEntry(pdo, 5);  // no such entry
  EXPECT_EQ(pdo.EntryCount, 1);
}

TEST(PdoMapping, DataLengthStaysWithinAPdo) {
  // A record whose length disagrees with its entries neither wraps below 0
  // nor grows past 8.
  PdoSlot pdo = diAndAi();
  pdo.DataLength = 0;
  removeMappingEntry(pdo, 1);
  EXPECT_EQ(pdo.DataLength, 0);
  PdoSlot full = filledWith(IoObject::DigitalInput, 8);
  replaceMappingEntry(full, 0, ioMapping(IoObject::AnalogInput, 1));
  EXPECT_EQ(full.DataLength, 8);
  appendMappingEntry(full,
                     ioMapping(IoObject::DigitalInput, 1));  // nine entries do not fit the arrays
  EXPECT_EQ(full.EntryCount, 8);
}

}  // namespace
}  // namespace hvx
