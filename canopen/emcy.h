// Emergency error codes (CiA 301 7.2.7.1) the toolkit raises or looks at.
#pragma once

#include <cstdint>

namespace hvx::canopen::emcy {

inline constexpr std::uint16_t kErrorReset = 0x0000;  // no error / error reset
inline constexpr std::uint16_t kCommunication = 0x8100;
inline constexpr std::uint16_t kLifeGuard = 0x8130;  // life guard or heartbeat error
inline constexpr std::uint16_t kPdoLength = 0x8210;  // PDO shorter than its mapping
inline constexpr std::uint16_t kDeviceSpecific = 0xFF00;
// The error class: the top four bits of an error code.
constexpr std::uint8_t errorClass(std::uint16_t code) {
  return static_cast<std::uint8_t>(code >> 12);
}
inline constexpr std::uint8_t kClassCurrent = 0x2;
inline constexpr std::uint8_t kClassVoltage = 0x3;
inline constexpr std::uint8_t kClassTemperature = 0x4;
inline constexpr std::uint8_t kClassCommunication = 0x8;
inline constexpr std::uint8_t kClassDeviceSpecific = 0xF;

// Bits of the error register (0x1001, byte 2 of an EMCY frame).
inline constexpr std::uint8_t kRegisterGeneric = 0x01;
inline constexpr std::uint8_t kRegisterCurrent = 0x02;
inline constexpr std::uint8_t kRegisterVoltage = 0x04;
inline constexpr std::uint8_t kRegisterTemperature = 0x08;
inline constexpr std::uint8_t kRegisterCommunication = 0x10;
inline constexpr std::uint8_t kRegisterProfile = 0x20;
inline constexpr std::uint8_t kRegisterManufacturer = 0x80;

// An EMCY frame: error code (2 bytes), error register, 5 manufacturer bytes.
inline constexpr unsigned kFrameSize = 8;

}  // namespace hvx::canopen::emcy
