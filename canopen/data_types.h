// Data types (CiA 301 7.4.7) and object codes (CiA 301 7.4.3) a device
// description or an object dictionary names.
#pragma once

#include <cstdint>

namespace hvx::canopen {

// Basic data types: the index of their definition in the object dictionary.
inline constexpr std::uint16_t kBoolean = 0x0001;
// The index names a type, not its width: kInteger24 at 0x0010 lies above kReal32 at 0x0008, so
// these values do not sort by size.
inline constexpr std::uint16_t kInteger8 = 0x0002;
inline constexpr std::uint16_t kInteger16 = 0x0003;
inline constexpr std::uint16_t kInteger32 = 0x0004;
inline constexpr std::uint16_t kUnsigned8 = 0x0005;
inline constexpr std::uint16_t kUnsigned16 = 0x0006;
inline constexpr std::uint16_t kUnsigned32 = 0x0007;
inline constexpr std::uint16_t kReal32 = 0x0008;
inline constexpr std::uint16_t kVisibleString = 0x0009;
inline constexpr std::uint16_t kOctetString = 0x000A;
inline constexpr std::uint16_t kUnicodeString = 0x000B;
inline constexpr std::uint16_t kTimeOfDay = 0x000C;
inline constexpr std::uint16_t kTimeDifference = 0x000D;
// kDomain is a data type index, a different number space from the object code kObjectDomain below;
// the two must not be compared.
inline constexpr std::uint16_t kDomain = 0x000F;
inline constexpr std::uint16_t kInteger24 = 0x0010;
inline constexpr std::uint16_t kReal64 = 0x0011;
inline constexpr std::uint16_t kInteger40 = 0x0012;
inline constexpr std::uint16_t kInteger48 = 0x0013;
inline constexpr std::uint16_t kInteger56 = 0x0014;
inline constexpr std::uint16_t kInteger64 = 0x0015;
inline constexpr std::uint16_t kUnsigned24 = 0x0016;
inline constexpr std::uint16_t kUnsigned40 = 0x0018;
inline constexpr std::uint16_t kUnsigned48 = 0x0019;
inline constexpr std::uint16_t kUnsigned56 = 0x001A;
inline constexpr std::uint16_t kUnsigned64 = 0x001B;

// Object codes.
inline constexpr std::uint8_t kObjectNull = 0x0;
inline constexpr std::uint8_t kObjectDomain = 0x2;
// kObjectDefType and kObjectDefStruct mark entries that define a type rather than hold data.
inline constexpr std::uint8_t kObjectDefType = 0x5;
inline constexpr std::uint8_t kObjectDefStruct = 0x6;
// An object code tells how an entry is built: 0x7 a single variable, 0x8 sub-entries of one type,
// 0x9 sub-entries of differing types.
inline constexpr std::uint8_t kObjectVar = 0x7;
inline constexpr std::uint8_t kObjectArray = 0x8;
inline constexpr std::uint8_t kObjectRecord = 0x9;

}  // namespace hvx::canopen
