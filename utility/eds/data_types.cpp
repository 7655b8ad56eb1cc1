/*
 * Maps a CANopen data type code to a static record of its name, kind and encoded byte size by
 * scanning a fixed table. The returned pointer refers to the table itself.
 */
#include "eds/data_types.h"

namespace hvx::eds {

namespace {

// Sizes are in bytes: INTEGER24 takes 3, and TIME_OF_DAY and TIME_DIFFERENCE take 6. Strings,
// octet strings and domains have no fixed size and carry 0, so a caller needs their length from
// elsewhere.
constexpr DataTypeInfo kTypes[] = {
    {canopen::kBoolean, "BOOLEAN", TypeKind::Boolean, 1},
    {canopen::kInteger8, "INTEGER8", TypeKind::Signed, 1},
    {canopen::kInteger16, "INTEGER16", TypeKind::Signed, 2},
    {canopen::kInteger32, "INTEGER32", TypeKind::Signed, 4},
    {canopen::kUnsigned8, "UNSIGNED8", TypeKind::Unsigned, 1},
    {canopen::kUnsigned16, "UNSIGNED16", TypeKind::Unsigned, 2},
    {canopen::kUnsigned32, "UNSIGNED32", TypeKind::Unsigned, 4},
    {canopen::kReal32, "REAL32", TypeKind::Real, 4},
    {canopen::kVisibleString, "VISIBLE_STRING", TypeKind::Text, 0},
    {canopen::kOctetString, "OCTET_STRING", TypeKind::Octets, 0},
    {canopen::kUnicodeString, "UNICODE_STRING", TypeKind::Unicode, 0},
    {canopen::kTimeOfDay, "TIME_OF_DAY", TypeKind::Time, 6},
    {canopen::kTimeDifference, "TIME_DIFFERENCE", TypeKind::Time, 6},
    {canopen::kDomain, "DOMAIN", TypeKind::Domain, 0},
    {canopen::kInteger24, "INTEGER24", TypeKind::Signed, 3},
    {canopen::kReal64, "REAL64", TypeKind::Real, 8},
    {canopen::kInteger40, "INTEGER40", TypeKind::Signed, 5},
    {canopen::kInteger48, "INTEGER48", TypeKind::Signed, 6},
    {canopen::kInteger56, "INTEGER56", TypeKind::Signed, 7},
    {canopen::kInteger64, "INTEGER64", TypeKind::Signed, 8},
    {canopen::kUnsigned24, "UNSIGNED24", TypeKind::Unsigned, 3},
    {canopen::kUnsigned40, "UNSIGNED40", TypeKind::Unsigned, 5},
    {canopen::kUnsigned48, "UNSIGNED48", TypeKind::Unsigned, 6},
    {canopen::kUnsigned56, "UNSIGNED56", TypeKind::Unsigned, 7},
    {canopen::kUnsigned64, "UNSIGNED64", TypeKind::Unsigned, 8},
};

}  // namespace

// Returns the address of the table row, which lives for the whole program. Any code not listed
// gives nullptr.
const DataTypeInfo *basicType(std::uint16_t code) {
  for (const DataTypeInfo &t : kTypes) {
    if (t.code == code) return &t;
  }
  return nullptr;
}

}  // namespace hvx::eds
