// Emergency error codes (CiA 301 7.2.7.1) the toolkit raises or looks at.
#pragma once

#include <cstdint>

namespace hvx::canopen::emcy {

inline constexpr std::uint16_t kErrorReset = 0x0000;  // no error / error reset
inline constexpr std::uint16_t kCommunication = 0x8100;
inline constexpr std::uint16_t kLifeGuard = 0x8130;  // life guard or heartbeat error
inline constexpr std::uint16_t kPdoLength = 0x8210;  // PDO shorter than its mapping
inline constexpr std::uint16_t kDeviceSpecific = 0xFF00;
// An EMCY frame: error code (2 bytes), error register, 5 manufacturer bytes.
inline constexpr unsigned kFrameSize = 8;

}  // namespace hvx::canopen::emcy
