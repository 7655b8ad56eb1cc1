// The CANopen basic data types a device description may name, with their
// names and encoded sizes.
#ifndef HVX_UTILITY_EDS_DATA_TYPES_H
#define HVX_UTILITY_EDS_DATA_TYPES_H

#include <cstdint>

#include "canopen/data_types.h"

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

// The basic type with this code, or nullptr.
const DataTypeInfo *basicType(std::uint16_t code);

}  // namespace hvx::eds

#endif
