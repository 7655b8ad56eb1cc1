// SDO transfers shared by the SDO exports and the services built on them.
#ifndef HVX_LIBRARY_SDO_H
#define HVX_LIBRARY_SDO_H

#include <array>
#include <cstdint>

#include "canopen/cob_ids.h"

namespace hvx::sdo {

// The four bytes written to a COB-ID object (0x1005, 0x1014, a PDO's sub 1):
// the identifier's low 16 bits, then 0x00 and bit 31 when the object is to be
// invalid.
inline std::array<uint8_t, 4> cobIdObjectBytes(uint32_t cobId, bool invalid) {
  const uint32_t value = (cobId & 0xFFFFu) | (invalid ? canopen::kCobIdInvalid : 0u);
  return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// Upload (read) of index/subindex from the node. The reply buffer must hold
// HALVEX_MAX_REPLY bytes. Returns the export's result: 0 with the slave's
// response in `reply`, a status byte, 2, 162, 150 or 121.
int32_t upload(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex,
               uint16_t *replyLength, uint8_t *reply);

// Download (write) of `length` bytes. Same contract; also 103 for no data and
// HALVEX_ERR_TOO_LONG above 994 bytes, both without sending.
int32_t download(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex, uint16_t length,
                 const uint8_t *data, uint16_t *replyLength, uint8_t *reply);

}  // namespace hvx::sdo

#endif
