// Identifiers of the predefined connection set (CiA 301 7.3.5) and the bits of
// a COB-ID object.
#pragma once

#include <cstdint>

namespace hvx::canopen {

// Node ids 1..127; 0 addresses every node in an NMT command.
inline constexpr std::uint8_t kMaxNodeId = 127;
constexpr bool validNodeId(std::uint8_t node) {
  return node != 0 && node <= kMaxNodeId;
}

// An 11-bit identifier.
inline constexpr std::uint32_t kCobIdMask = 0x7FF;
inline constexpr std::uint32_t kMaxCobId = 0x7FF;

// Function codes: identifier = base + node id.
inline constexpr std::uint32_t kNmtCobId = 0x000;
inline constexpr std::uint32_t kDefaultSyncCobId = 0x080;
inline constexpr std::uint32_t kEmcyBase = 0x080;
inline constexpr std::uint32_t kTimeCobId = 0x100;
inline constexpr std::uint32_t kTpdo1Base = 0x180;
inline constexpr std::uint32_t kRpdo1Base = 0x200;
inline constexpr std::uint32_t kTpdo2Base = 0x280;
inline constexpr std::uint32_t kRpdo2Base = 0x300;
inline constexpr std::uint32_t kTpdo3Base = 0x380;
inline constexpr std::uint32_t kRpdo3Base = 0x400;
inline constexpr std::uint32_t kTpdo4Base = 0x480;
inline constexpr std::uint32_t kRpdo4Base = 0x500;
inline constexpr std::uint32_t kSdoResponseBase = 0x580;      // server to client
inline constexpr std::uint32_t kSdoRequestBase = 0x600;       // client to server
inline constexpr std::uint32_t kNmtErrorControlBase = 0x700;  // boot-up, guarding, heartbeat
// The distance between the default identifiers of two PDOs of one node.
inline constexpr std::uint32_t kPdoBaseStep = 0x100;

// Bits of a COB-ID object (0x1005, 0x1014, 0x14xx/0x18xx sub 1).
inline constexpr std::uint32_t kCobIdInvalid = 0x80000000u;       // bit 31: object not valid
inline constexpr std::uint32_t kCobIdNoRtr = 0x40000000u;         // bit 30: no remote frame (TPDO)
inline constexpr std::uint32_t kCobIdSyncProducer = 0x40000000u;  // bit 30 of 0x1005
inline constexpr std::uint32_t kCobIdExtended = 0x20000000u;      // bit 29: 29-bit identifier
// The bits a device may hold fixed in a PDO's COB-ID (29 and 30): a master
// that writes the identifier keeps them as read.
inline constexpr std::uint32_t kCobIdDeviceBits = kCobIdNoRtr | kCobIdExtended;
inline constexpr std::uint32_t kCobId29BitMask = 0x1FFFFFFF;

// Identifiers CiA 301 keeps for NMT, SDO, error control and future use: no
// PDO, SYNC or EMCY may be put on one of them.
constexpr bool isRestrictedCanId(std::uint32_t id) {
  struct Range {
    std::uint32_t first, last;
  };
  constexpr Range kRestricted[] = {{0x000, 0x07F}, {0x101, 0x180}, {0x581, 0x5FF},
                                   {0x601, 0x67F}, {0x6E0, 0x6FF}, {0x701, 0x7FF}};
  for (const Range &r : kRestricted) {
    if (id >= r.first && id <= r.last) return true;
  }
  return false;
}

}  // namespace hvx::canopen
