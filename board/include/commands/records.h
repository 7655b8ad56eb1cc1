// The records the firmware leaves in dual-port memory for the host: a
// received PDO (in the PDO blocks and the remote-reply slot) and an EMCY. The
// firmware writes them, the library reads them; this is their one layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "TERNOX.h"

namespace hvx::records {

inline constexpr std::size_t kPdoDataMax = 8;
inline constexpr std::size_t kEmcyDataSize = 8;

// A PDO record: COB-ID (2 bytes), data length, the data, then the time stamp
// (8 bytes, 100 us units) directly after the data; the rest is zero.
inline constexpr std::size_t kPdoRecordSize = TERNOX_PDO_RECORD_SIZE;
inline constexpr std::size_t kPdoCobIdAt = 0;
inline constexpr std::size_t kPdoLengthAt = 2;
inline constexpr std::size_t kPdoDataAt = 3;
inline constexpr std::size_t kTimeStampSize = 8;
static_assert(kPdoDataAt + kPdoDataMax + kTimeStampSize == kPdoRecordSize);

// An EMCY record: node, COB-ID (2 bytes), the 8 bytes of the EMCY frame.
inline constexpr std::size_t kEmcyRecordSize = TERNOX_EMCY_RECORD_SIZE;
inline constexpr std::size_t kEmcyNodeAt = 0;
inline constexpr std::size_t kEmcyCobIdAt = 1;
inline constexpr std::size_t kEmcyDataAt = 3;
static_assert(kEmcyDataAt + kEmcyDataSize == kEmcyRecordSize);

inline constexpr std::size_t kPdoBlockRecords = TERNOX_PDO_BLOCK_RECORDS;

struct PdoRecord {
  std::uint16_t cobId = 0;
  std::uint8_t length = 0;  // 0..8
  std::array<std::uint8_t, kPdoDataMax> data{};
  std::uint64_t timeStamp = 0;
};

struct EmcyRecord {
  std::uint8_t node = 0;
  std::uint16_t cobId = 0;
  std::array<std::uint8_t, kEmcyDataSize> data{};
};

// Writes `r` into kPdoRecordSize bytes; a length above 8 is written as 8.
inline void writePdoRecord(const PdoRecord &r, std::uint8_t *out) {
  const std::uint8_t length = r.length < kPdoDataMax ? r.length : kPdoDataMax;
  for (std::size_t i = 0; i < kPdoRecordSize; ++i)
    out[i] = 0;
  out[kPdoCobIdAt] = static_cast<std::uint8_t>(r.cobId);
  out[kPdoCobIdAt + 1] = static_cast<std::uint8_t>(r.cobId >> 8);
  out[kPdoLengthAt] = length;
  for (std::size_t i = 0; i < length; ++i)
    out[kPdoDataAt + i] = r.data[i];
  for (std::size_t i = 0; i < kTimeStampSize; ++i)
    out[kPdoDataAt + length + i] = static_cast<std::uint8_t>(r.timeStamp >> (8 * i));
}

// The record in kPdoRecordSize bytes, or nothing when its length claims more
// than a CAN frame carries (its time stamp would lie outside the record).
inline std::optional<PdoRecord> readPdoRecord(const std::uint8_t *in) {
  PdoRecord r;
  r.cobId = static_cast<std::uint16_t>(in[kPdoCobIdAt] | in[kPdoCobIdAt + 1] << 8);
  r.length = in[kPdoLengthAt];
  if (r.length > kPdoDataMax) return std::nullopt;
  for (std::size_t i = 0; i < r.length; ++i)
    r.data[i] = in[kPdoDataAt + i];
  for (std::size_t i = 0; i < kTimeStampSize; ++i)
    r.timeStamp |= static_cast<std::uint64_t>(in[kPdoDataAt + r.length + i]) << (8 * i);
  return r;
}

inline void writeEmcyRecord(const EmcyRecord &r, std::uint8_t *out) {
  out[kEmcyNodeAt] = r.node;
  out[kEmcyCobIdAt] = static_cast<std::uint8_t>(r.cobId);
  out[kEmcyCobIdAt + 1] = static_cast<std::uint8_t>(r.cobId >> 8);
  for (std::size_t i = 0; i < kEmcyDataSize; ++i)
    out[kEmcyDataAt + i] = r.data[i];
}

inline EmcyRecord readEmcyRecord(const std::uint8_t *in) {
  EmcyRecord r;
  r.node = in[kEmcyNodeAt];
  r.cobId = static_cast<std::uint16_t>(in[kEmcyCobIdAt] | in[kEmcyCobIdAt + 1] << 8);
  for (std::size_t i = 0; i < kEmcyDataSize; ++i)
    r.data[i] = in[kEmcyDataAt + i];
  return r;
}

}  // namespace hvx::records
