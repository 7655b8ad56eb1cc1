// SDO abort codes (CiA 301 7.2.4.3.17).
#pragma once

#include <cstdint>

namespace hvx::canopen::sdo_abort {

inline constexpr std::uint32_t kToggleBit = 0x05030000;       // toggle bit not alternated
inline constexpr std::uint32_t kTimeout = 0x05040000;         // SDO protocol timed out
inline constexpr std::uint32_t kUnknownCommand = 0x05040001;  // command specifier unknown
inline constexpr std::uint32_t kOutOfMemory = 0x05040005;     // transfer larger than we buffer
inline constexpr std::uint32_t kUnsupportedAccess = 0x06010000;
inline constexpr std::uint32_t kWriteOnly = 0x06010001;       // read of a write-only object
inline constexpr std::uint32_t kReadOnly = 0x06010002;        // write of a read-only object
inline constexpr std::uint32_t kNoObject = 0x06020000;        // object does not exist
inline constexpr std::uint32_t kNotMappable = 0x06040041;     // object cannot be mapped
inline constexpr std::uint32_t kMappingTooLong = 0x06040042;  // mapping exceeds the PDO length
inline constexpr std::uint32_t kIncompatible = 0x06040043;    // general parameter incompatibility
inline constexpr std::uint32_t kLengthMismatch = 0x06070010;  // data type length does not match
inline constexpr std::uint32_t kLengthTooHigh = 0x06070012;   // data type length too high
inline constexpr std::uint32_t kLengthTooLow = 0x06070013;    // data type length too low
inline constexpr std::uint32_t kNoSubIndex = 0x06090011;      // sub-index does not exist
inline constexpr std::uint32_t kValueRange = 0x06090030;      // value range exceeded
inline constexpr std::uint32_t kGeneral = 0x08000000;         // general error
inline constexpr std::uint32_t kDeviceState = 0x08000022;     // not in the present device state

}  // namespace hvx::canopen::sdo_abort
