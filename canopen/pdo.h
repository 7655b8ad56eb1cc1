// PDO transmission types and mapping entries (CiA 301 7.4.8).
#pragma once

#include <cstdint>

namespace hvx::canopen::pdo {

// Transmission types (0x14xx/0x18xx sub 2).
inline constexpr std::uint8_t kSyncAcyclic = 0x00;
inline constexpr std::uint8_t kSyncCyclicMax = 0xF0;  // 1..240: every n-th SYNC
inline constexpr std::uint8_t kRtrSync = 0xFC;
inline constexpr std::uint8_t kRtrEvent = 0xFD;
inline constexpr std::uint8_t kEventSpecific = 0xFE;
inline constexpr std::uint8_t kEventProfile = 0xFF;

inline constexpr unsigned kMaxMappedEntries = 8;
// Entries a mapping record can hold (sub-indices 1..64), whatever the PDO's length.
inline constexpr std::uint8_t kMappingRecordEntries = 64;
inline constexpr unsigned kMaxBits = 64;
inline constexpr unsigned kMaxBytes = 8;

// A mapping entry: index << 16 | sub-index << 8 | length in bits.
constexpr std::uint32_t mappingEntry(std::uint16_t index, std::uint8_t sub, std::uint8_t bits) {
  return static_cast<std::uint32_t>(index) << 16 | static_cast<std::uint32_t>(sub) << 8 | bits;
}
constexpr std::uint16_t entryIndex(std::uint32_t entry) {
  return static_cast<std::uint16_t>(entry >> 16);
}
constexpr std::uint8_t entrySub(std::uint32_t entry) {
  return static_cast<std::uint8_t>(entry >> 8);
}
constexpr std::uint8_t entryBits(std::uint32_t entry) {
  return static_cast<std::uint8_t>(entry);
}

}  // namespace hvx::canopen::pdo
