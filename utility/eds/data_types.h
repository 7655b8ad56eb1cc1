// The CANopen basic data types a device description may name, with their
// names and encoded sizes.
#ifndef HVX_UTILITY_EDS_DATA_TYPES_H
#define HVX_UTILITY_EDS_DATA_TYPES_H

#include <cstdint>

namespace hvx::eds {

enum class TypeKind : std::uint8_t {
  Boolean,
  Signed,
  Unsigned,
  Real,
  Text,
  Octets,
  Unicode,
  Time,
  Domain
};

struct DataTypeInfo {
  std::uint16_t code;
  const char *name;
  TypeKind kind;
  std::uint8_t bytes;  // encoded size; 0 for strings and domains
};

inline constexpr std::uint16_t kBoolean = 0x0001;
inline constexpr std::uint16_t kInteger8 = 0x0002;
inline constexpr std::uint16_t kInteger16 = 0x0003;
inline constexpr std::uint16_t kInteger32 = 0x0004;
inline constexpr std::uint16_t kUnsigned8 = 0x0005;
inline constexpr std::uint16_t kUnsigned16 = 0x0006;
inline constexpr std::uint16_t kUnsigned32 = 0x0007;
inline constexpr std::uint16_t kReal32 = 0x0008;
inline constexpr std::uint16_t kVisibleString = 0x0009;
inline constexpr std::uint16_t kOctetString = 0x000A;
inline constexpr std::uint16_t kDomain = 0x000F;

// The basic type with this code, or nullptr.
const DataTypeInfo *basicType(std::uint16_t code);

}  // namespace hvx::eds

#endif
