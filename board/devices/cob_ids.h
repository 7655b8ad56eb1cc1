// Identifiers of the predefined connection set and the frame sender every
// protocol machine of a device transmits through.
#pragma once

#include <cstdint>
#include <functional>

#include "can/can_frame.h"

namespace hvx::devices {

inline constexpr std::uint32_t kNmtCobId = 0x000;
inline constexpr std::uint32_t kDefaultSyncCobId = 0x080;
inline constexpr std::uint32_t kEmcyBase = 0x080;
inline constexpr std::uint32_t kSdoResponseBase = 0x580;
inline constexpr std::uint32_t kSdoRequestBase = 0x600;
inline constexpr std::uint32_t kNmtErrorControlBase = 0x700;  // boot-up, guarding, heartbeat

// Bit 31 of a COB-ID object: the object (PDO, EMCY) is not valid.
inline constexpr std::uint32_t kCobIdInvalid = 0x80000000u;
// Bit 30 of a transmit PDO's COB-ID: no remote request allowed.
inline constexpr std::uint32_t kCobIdNoRtr = 0x40000000u;
// Bit 29: 29-bit identifier, which these devices do not support.
inline constexpr std::uint32_t kCobIdExtended = 0x20000000u;
inline constexpr std::uint32_t kCobIdMask = 0x7FF;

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

// Transmits one frame; false when the frame was not taken.
using FrameSender = std::function<bool(const can::CanFrame &)>;

}  // namespace hvx::devices
