#include "eds/data_types.h"

namespace hvx::eds {

namespace {

constexpr DataTypeInfo kTypes[] = {
    {0x0001, "BOOLEAN", TypeKind::Boolean, 1},        {0x0002, "INTEGER8", TypeKind::Signed, 1},
    {0x0003, "INTEGER16", TypeKind::Signed, 2},       {0x0004, "INTEGER32", TypeKind::Signed, 4},
    {0x0005, "UNSIGNED8", TypeKind::Unsigned, 1},     {0x0006, "UNSIGNED16", TypeKind::Unsigned, 2},
    {0x0007, "UNSIGNED32", TypeKind::Unsigned, 4},    {0x0008, "REAL32", TypeKind::Real, 4},
    {0x0009, "VISIBLE_STRING", TypeKind::Text, 0},    {0x000A, "OCTET_STRING", TypeKind::Octets, 0},
    {0x000B, "UNICODE_STRING", TypeKind::Unicode, 0}, {0x000C, "TIME_OF_DAY", TypeKind::Time, 6},
    {0x000D, "TIME_DIFFERENCE", TypeKind::Time, 6},   {0x000F, "DOMAIN", TypeKind::Domain, 0},
    {0x0010, "INTEGER24", TypeKind::Signed, 3},       {0x0011, "REAL64", TypeKind::Real, 8},
    {0x0012, "INTEGER40", TypeKind::Signed, 5},       {0x0013, "INTEGER48", TypeKind::Signed, 6},
    {0x0014, "INTEGER56", TypeKind::Signed, 7},       {0x0015, "INTEGER64", TypeKind::Signed, 8},
    {0x0016, "UNSIGNED24", TypeKind::Unsigned, 3},    {0x0018, "UNSIGNED40", TypeKind::Unsigned, 5},
    {0x0019, "UNSIGNED48", TypeKind::Unsigned, 6},    {0x001A, "UNSIGNED56", TypeKind::Unsigned, 7},
    {0x001B, "UNSIGNED64", TypeKind::Unsigned, 8},
};

}  // namespace

const DataTypeInfo *basicType(std::uint16_t code) {
  for (const DataTypeInfo &t : kTypes) {
    if (t.code == code) return &t;
  }
  return nullptr;
}

}  // namespace hvx::eds
