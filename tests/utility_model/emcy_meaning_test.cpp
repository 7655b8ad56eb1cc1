/*
 * Checks how emergency messages are read: the code in the first two bytes picks a class and a
 * name, the register byte names its set bits, and detail() puts code, class, register and the five
 * remaining bytes into four lines. It also checks that the eight data bytes come back out of a
 * stored message line, whatever the width of its COB-ID, and that texts not in that line's shape
 * give no data.
 */
#include <gtest/gtest.h>

#include "formatters/emcy_meaning.h"
#include "model/emcy_collect.h"

namespace hvx {
namespace {

// One code with the class and summary it must decode to.
struct CodeCase {
  std::uint16_t code;
  EmcyClass kind;
  const char *summary;
};

TEST(EmcyMeaning, CodesGetTheirClassAndExactOrSubClassName) {
  // Without an exact name the summary falls back to the sub-class name (0x8160 gives
  // "Communication") or the class name (0x2000 gives "Current"); only 00xx means no error, so
  // 0x0100 is reserved, as are 0x1100 and 0xF100 next to their classes' base codes.
  const CodeCase cases[] = {
      {0x0000, EmcyClass::NoError, "Error reset or no error"},
      {0x00FF, EmcyClass::NoError, "Error reset or no error"},
      {0x1000, EmcyClass::Generic, "Generic error"},
      {0x2000, EmcyClass::Current, "Current"},
      {0x2310, EmcyClass::Current, "Current, device output side"},
      {0x3210, EmcyClass::Voltage, "Voltage inside the device"},
      {0x4200, EmcyClass::Temperature, "Device temperature"},
      {0x5000, EmcyClass::Hardware, "Device hardware"},
      {0x6100, EmcyClass::Software, "Internal software"},
      {0x7000, EmcyClass::Modules, "Additional modules"},
      {0x8110, EmcyClass::Monitoring, "CAN overrun (objects lost)"},
      {0x8120, EmcyClass::Monitoring, "CAN in error passive mode"},
      {0x8130, EmcyClass::Monitoring, "Life guard or heartbeat error"},
      {0x8140, EmcyClass::Monitoring, "Recovered from bus-off"},
      {0x8150, EmcyClass::Monitoring, "CAN-ID collision"},
      {0x8160, EmcyClass::Monitoring, "Communication"},  // not standard: its sub-class
      {0x8210, EmcyClass::Monitoring, "PDO not processed due to length error"},
      {0x8220, EmcyClass::Monitoring, "PDO length exceeded"},
      {0x8230, EmcyClass::Monitoring, "DAM MPDO not processed, destination object not available"},
      {0x8240, EmcyClass::Monitoring, "Unexpected SYNC data length"},
      {0x8250, EmcyClass::Monitoring, "RPDO timeout"},
      {0x8300, EmcyClass::Monitoring, "Monitoring / communication"},
      {0x9000, EmcyClass::External, "External error"},
      {0xF000, EmcyClass::Additional, "Additional functions"},
      {0xFF00, EmcyClass::DeviceSpecific, "Device specific"},
      {0xFF42, EmcyClass::DeviceSpecific, "Device specific"},
      // Ranges no class owns.
      {0x0100, EmcyClass::Unknown, "Reserved code"},
      {0x1100, EmcyClass::Unknown, "Reserved code"},
      {0xA000, EmcyClass::Unknown, "Reserved code"},
      {0xF100, EmcyClass::Unknown, "Reserved code"},
  };
  for (const CodeCase &c : cases) {
    // The code goes in low byte first, and the other six bytes are zero.
    const std::array<std::uint8_t, 8> data = {static_cast<std::uint8_t>(c.code & 0xFF),
                                              static_cast<std::uint8_t>(c.code >> 8)};
    const EmcyMeaning meaning = decodeEmcy(data);
    SCOPED_TRACE(c.code);
    EXPECT_EQ(meaning.code, c.code);
    EXPECT_EQ(meaning.kind, c.kind);
    EXPECT_EQ(meaning.summary(), QString::fromLatin1(c.summary));
  }
}

// Bits are named from bit 0 upward: 0x2E sets bits 1, 2, 3 and 5, giving current, voltage,
// temperature and device profile specific.
TEST(EmcyMeaning, RegisterBitsAreNamedInOrder) {
  const struct {
    std::uint8_t reg;
    QStringList names;
  } cases[] = {
      {0x00, {}},
      {0x01, {"generic"}},
      {0x11, {"generic", "communication"}},
      {0x2E, {"current", "voltage", "temperature", "device profile specific"}},
      {0xC0, {"reserved", "manufacturer specific"}},
      {0xFF,
       {"generic", "current", "voltage", "temperature", "communication", "device profile specific",
        "reserved", "manufacturer specific"}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(errorRegisterBitNames(c.reg), c.names) << int(c.reg);
}

TEST(EmcyMeaning, DetailHasCodeRegisterAndRawManufacturerBytes) {
  // Bytes 0x30, 0x81 give code 8130, byte 2 is the register 0x11, and bytes 3 to 7 are shown raw.
  const EmcyMeaning guard = decodeEmcy({0x30, 0x81, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00});
  EXPECT_EQ(guard.detail(),
            "Error 8130: Life guard or heartbeat error\n"
            "Class: monitoring / communication\n"
            "Register 11: generic, communication\n"
            "Manufacturer bytes: 00 00 00 00 00");
  const EmcyMeaning own = decodeEmcy({0x00, 0xFF, 0x81, 0x01, 0xAB, 0x0C, 0xFF, 0x7F});
  EXPECT_EQ(own.detail(),
            "Error FF00: Device specific\n"
            "Class: device specific\n"
            "Register 81: generic, manufacturer specific\n"
            "Manufacturer bytes: 01 AB 0C FF 7F");
  // An empty brace list value-initializes all eight bytes to zero, and a register with no bit set
  // is said so in words.
  EXPECT_EQ(decodeEmcy({}).detail(),
            "Error 0000: Error reset or no error\nClass: error reset or no error\n"
            "Register 00: no bit set\nManufacturer bytes: 00 00 00 00 00");
}

// emcyLine writes the message as text and parseEmcyLineData takes its eight data bytes back out;
// the date fields only fill the line's tail.
TEST(EmcyMeaning, LineDataIsReadBackFromTheStoredLine) {
  EmcyMessage message;
  message.cobId = 0x7FF;
  const std::uint8_t bytes[8] = {0x10, 0x82, 0x11, 0xA0, 0x0b, 0xFF, 0x00, 0x5C};
  std::copy(std::begin(bytes), std::end(bytes), message.data);
  message.month = 12;
  message.day = 14;
  message.year = 2026;
  const auto data = parseEmcyLineData(emcyLine(message));
  ASSERT_TRUE(data.has_value());
  EXPECT_TRUE(std::equal(data->begin(), data->end(), std::begin(bytes)));
  // The same from a COB-ID wider than three digits.
  message.cobId = 0xFFFF;
  EXPECT_EQ(parseEmcyLineData(emcyLine(message)), data);
}

TEST(EmcyMeaning, TextsThatAreNoEmcyLineGiveNothing) {
  // Each text misses one part of the line shape: two separators, exactly eight two-digit hex bytes
  // between them, single spaces as gaps.
  const char *texts[] = {
      "",
      "081",
      "081 -- 10 82 11 00 00 00 00 00",             // no second separator
      "081 -- 10 82 11 00 00 00 00 -- 12/14/2026",  // seven bytes
      "081 -- 10 82 11 00 00 00 00 0G -- x",        // not hex
      "081 -- 10-82 11 00 00 00 00 00 -- x",        // wrong gap
      "081 -- 10 82 11 00 00 00 00 00 00 -- x",     // nine bytes
  };
  for (const char *text : texts)
    EXPECT_FALSE(parseEmcyLineData(QString::fromLatin1(text))) << text;
}

}  // namespace
}  // namespace hvx
