// What an emergency message means: the error code's class and, for the
// standard codes, their exact name; the error register's set bits by name;
// the manufacturer bytes as they came.
//
// The EMCY lines of the lists are kept exactly as received; views decode the
// eight data bytes back out of a line (parseEmcyLineData) and show the
// meaning beside it.
//
// Thread contract: pure functions, callable from any thread.
#ifndef HVX_UTILITY_FORMATTERS_EMCY_MEANING_H
#define HVX_UTILITY_FORMATTERS_EMCY_MEANING_H

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace hvx {

// Error code classes by the code's high byte (views colour lines by them).
enum class EmcyClass {
  NoError,         // 0x00xx
  Generic,         // 0x10xx
  Current,         // 0x2xxx
  Voltage,         // 0x3xxx
  Temperature,     // 0x4xxx
  Hardware,        // 0x5xxx
  Software,        // 0x6xxx
  Modules,         // 0x7xxx
  Monitoring,      // 0x8xxx
  External,        // 0x9xxx
  Additional,      // 0xF0xx
  DeviceSpecific,  // 0xFFxx
  Unknown,         // anything else (reserved ranges)
};

struct EmcyMeaning {
  std::uint16_t code = 0;
  std::uint8_t errorRegister = 0;
  std::array<std::uint8_t, 5> manufacturer = {};
  EmcyClass kind = EmcyClass::Unknown;
  QString className;         // "monitoring / communication"
  QString codeName;          // exact or sub-class name; empty when the class is all there is
  QStringList registerBits;  // names of the set error register bits, bit 0 first

  // One short phrase for beside the line: the code's name, else its class.
  QString summary() const;
  // Everything, on four lines: "Error 8130: Life guard or heartbeat error",
  // "Class: monitoring / communication", "Register 11: generic,
  // communication", "Manufacturer bytes: 00 00 00 00 00".
  QString detail() const;
};

// Decodes the eight data bytes of an EMCY (code low, code high, register,
// five manufacturer bytes).
EmcyMeaning decodeEmcy(const std::array<std::uint8_t, 8> &data);

// Class and name of an error code alone.
EmcyClass emcyClassOf(std::uint16_t code);
QString emcyClassName(EmcyClass kind);
// The exact name of a standard code, else the name of its sub-class
// (0x81xx communication, 0x21xx current on the input side, ...), else empty.
QString emcyCodeName(std::uint16_t code);
// Names of the set bits of an error register (0x1001), bit 0 first.
QStringList errorRegisterBitNames(std::uint8_t errorRegister);

// The eight data bytes of an EMCY line ("081 -- 10 82 11 00 00 00 00 00 --
// date time"); nothing when the text is not such a line.
std::optional<std::array<std::uint8_t, 8>> parseEmcyLineData(const QString &line);

}  // namespace hvx

#endif
