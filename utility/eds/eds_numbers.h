// Numbers as device descriptions write them: decimal, 0x hexadecimal or
// 0-prefixed octal, and defaults that add the node id ($NODEID+0x180).
#ifndef HVX_UTILITY_EDS_EDS_NUMBERS_H
#define HVX_UTILITY_EDS_EDS_NUMBERS_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "eds/data_types.h"

namespace hvx::eds {

// Unsigned integer in any of the three notations; nullopt on anything else
// or on overflow.
std::optional<std::uint64_t> parseUnsigned(std::string_view text);
std::optional<std::uint64_t> parseHex(std::string_view digits);
std::optional<std::uint64_t> parseDecimal(std::string_view digits);

struct DefaultCheck {
  bool ok = false;
  // The value's bits (two's complement for a negative one) when numeric and
  // resolved: a $NODEID default only when the node id is known.
  std::optional<std::uint64_t> number;
};

// Whether a DefaultValue suits its type: integers within the type's width
// (a negative decimal for a signed type, or its bit pattern), BOOLEAN 0 or
// 1, REAL32/REAL64 a decimal number. Other types take any text.
DefaultCheck checkDefault(std::string_view text, const DataTypeInfo &type,
                          std::optional<std::uint8_t> nodeId);

}  // namespace hvx::eds

#endif
