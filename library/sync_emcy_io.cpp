// SYNC producer, SYNC and EMCY COB-ID changes, and the CiA 401 I/O
// shortcuts built on the SDO transfers. Application thread.
#include "HALVEX.h"
#include "board_state.h"
#include "canopen/objects.h"
#include "canopen/sdo.h"
#include "exchange.h"
#include "sdo.h"

using namespace hvx;

namespace {

// Writes a COB-ID object value (sdo::cobIdObjectBytes). 0, the download's
// result, or 165 when the slave aborted.
int32_t writeCobIdObject(uint32_t board, uint8_t node, uint16_t object, uint32_t cobId,
                         bool invalid) {
  // Four bytes in little-endian order: the identifier's low 16 bits, then bit 31 set when
  // `invalid` is true; for example 0x80 marked invalid gives {0x80, 0x00, 0x00, 0x80}.
  const auto value = sdo::cobIdObjectBytes(cobId, invalid);
  ReplyBuffer reply;
  uint16_t length = 0;
  // The value goes to subindex canopen::kSubCount of `object`, and any nonzero download result,
  // including a one-byte status, is returned unchanged.
  if (const int32_t rc =
          sdo::download(board, node, object, canopen::kSubCount, 4, value.data(), &length, reply)) {
    return rc;
  }
  // Only a zero download result reaches here, so `reply` holds the slave's SDO response and its
  // first byte is the command byte tested for an abort.
  return canopen::sdo::isAbort(reply[0]) ? HALVEX_ERR_COBID_ABORT : HALVEX_OK;
}

// Returns the upload's result only; the value read is discarded, so a change export succeeds when
// the object can still be read after the write.
int32_t readBack(uint32_t board, uint8_t node, uint16_t object) {
  ReplyBuffer reply;
  uint16_t length = 0;
  return sdo::upload(board, node, object, canopen::kSubCount, &length, reply);
}

// One I/O transfer's outcome: 0 with the slave's response in `reply`, the
// transfer's result, or 127 when the slave aborted.
int32_t ioResult(int32_t rc, const uint8_t *reply) {
  // A failed transfer keeps its own code, so 127 means the slave answered with an abort.
  if (rc != HALVEX_OK) return rc;
  return canopen::sdo::isAbort(reply[0]) ? HALVEX_ERR_IO : HALVEX_OK;
}

}  // namespace

int32_t HALVEX_SendSYNC(uint32_t board, uint16_t cobId, uint32_t period) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  // The firmware's one-status-byte reply becomes the result.
  return statusCommand(board, Frame(commands::SendSyncRequest{.cobId = cobId, .period = period}),
                       rulesOf(ReplyRule::Status, kPolls50k));
}

int32_t HALVEX_GetSYNCingID(uint32_t board, uint8_t *count, uint16_t *cobIds, uint32_t *periods) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  ReplyBuffer reply;
  uint16_t length = 0;
  if (const int32_t rc = exchangeCommand(board, Frame(commands::SyncListRequest{}),
                                         rulesOf(ReplyRule::NonEmpty, kPolls50k), reply, &length)) {
    return rc;
  }
  // An undecodable list and a count above HALVEX_MAX_SYNC_ENTRIES are both rejected before
  // anything is written, so no more than that many entries ever reach `cobIds` and `periods`.
  const std::optional<commands::SyncListReply> list = commands::decodeSyncList(reply, length);
  if (!list || list->count > HALVEX_MAX_SYNC_ENTRIES) return HALVEX_ERR_BAD_REPLY;
  *count = list->count;
  for (uint32_t i = 0; i < list->count; ++i)
    cobIds[i] = list->cobId(i);
  for (uint32_t i = 0; i < list->count; ++i)
    periods[i] = list->period(i);
  return HALVEX_OK;
}

int32_t HALVEX_ChangeSYNCID(uint32_t board, uint8_t node, uint32_t cobId) {
  // One valid write, then a read-back of the same object.
  if (const int32_t rc = writeCobIdObject(board, node, canopen::kSyncCobId, cobId, false)) {
    return rc;
  }
  return readBack(board, node, canopen::kSyncCobId);
}

int32_t HALVEX_ChangeEMCYID(uint32_t board, uint8_t node, uint32_t cobId) {
  // The EMCY object is made invalid while its COB-ID changes.
  if (const int32_t rc = writeCobIdObject(board, node, canopen::kEmcyCobId, cobId, true)) return rc;
  // Sent only when the invalid write succeeded; a failure there leaves the object as that write
  // left it.
  if (const int32_t rc = writeCobIdObject(board, node, canopen::kEmcyCobId, cobId, false)) {
    return rc;
  }
  return readBack(board, node, canopen::kEmcyCobId);
}

int32_t HALVEX_WriteDO(uint32_t board, uint8_t node, uint8_t channel, uint8_t value) {
  // Channel 0 is refused without sending; any other channel is the subindex of the I/O object.
  if (channel == 0) return HALVEX_ERR_IO;
  ReplyBuffer reply;
  uint16_t length = 0;
  return ioResult(
      sdo::download(board, node, canopen::kDigitalOutputs8, channel, 1, &value, &length, reply),
      reply);
}

int32_t HALVEX_WriteAO(uint32_t board, uint8_t node, uint8_t channel, uint16_t value) {
  if (channel == 0) return HALVEX_ERR_IO;
  // Little-endian, for example 0x1234 becomes {0x34, 0x12}.
  const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
  ReplyBuffer reply;
  uint16_t length = 0;
  return ioResult(
      sdo::download(board, node, canopen::kAnalogueOutputs16, channel, 2, bytes, &length, reply),
      reply);
}

int32_t HALVEX_ReadDI(uint32_t board, uint8_t node, uint8_t channel, uint8_t *value) {
  if (channel == 0) return HALVEX_ERR_IO;
  ReplyBuffer reply;
  uint16_t length = 0;
  // An abort response becomes HALVEX_ERR_IO before the reply length is checked.
  if (const int32_t rc = ioResult(
          sdo::upload(board, node, canopen::kDigitalInputs8, channel, &length, reply), reply)) {
    return rc;
  }
  // The value is the first data byte of an expedited response; a shorter
  // reply has none.
  constexpr size_t kAt = canopen::sdo::kDataOffset;
  // The reply must reach one byte past kAt.
  if (length < kAt + 1) return HALVEX_ERR_BAD_REPLY;
  *value = reply[kAt];
  return HALVEX_OK;
}

int32_t HALVEX_ReadAI(uint32_t board, uint8_t node, uint8_t channel, uint16_t *value) {
  if (channel == 0) return HALVEX_ERR_IO;
  ReplyBuffer reply;
  uint16_t length = 0;
  if (const int32_t rc = ioResult(
          sdo::upload(board, node, canopen::kAnalogueInputs16, channel, &length, reply), reply)) {
    return rc;
  }
  constexpr size_t kAt = canopen::sdo::kDataOffset;
  // Two data bytes, read little-endian by le16.
  if (length < kAt + 2) return HALVEX_ERR_BAD_REPLY;
  *value = le16(reply + kAt);
  return HALVEX_OK;
}
