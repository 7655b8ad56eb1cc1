// PDO installation, mapping, parameters, sending, remote request and the
// firmware's PDO information. Application thread; one exchange per board.
#include <cstring>

#include "HALVEX.h"
#include "board_state.h"
#include "canopen/cob_ids.h"
#include "canopen/objects.h"
#include "canopen/sdo.h"
#include "driver_binding.h"
#include "exchange.h"
#include "pause.h"
#include "receive_rings.h"
#include "sdo.h"

using namespace hvx;

namespace {

// One write of the event-timer change: 0, the download's result, or 167
// when the slave aborted.
int32_t eventTimerWrite(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex,
                        const uint8_t *data, uint16_t length) {
  ReplyBuffer reply;
  uint16_t replyLength = 0;
  if (const int32_t rc =
          sdo::download(board, node, index, subIndex, length, data, &replyLength, reply)) {
    return rc;
  }
  // Only the reply's first byte decides: an abort becomes HALVEX_ERR_EVENT_TIMER_ABORT, and any
  // other answer counts as success.
  return canopen::sdo::isAbort(reply[0]) ? HALVEX_ERR_EVENT_TIMER_ABORT : HALVEX_OK;
}

int32_t eventTimerWrite32(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex,
                          uint32_t value) {
  // The value is sent little-endian, so 0x12345678 goes out as 78 56 34 12.
  const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                            uint8_t(value >> 24)};
  return eventTimerWrite(board, node, index, subIndex, bytes, sizeof bytes);
}

// Reads a PDO's COB-ID (sub 1) as the device holds it: 0, the upload's
// result, or 167 when the slave aborted or answered with no 4-byte value.
int32_t readPdoCobId(uint32_t board, uint8_t node, uint16_t commIndex, uint32_t *value) {
  namespace cs = canopen::sdo;
  ReplyBuffer reply;
  uint16_t length = 0;
  if (const int32_t rc = sdo::upload(board, node, commIndex, canopen::kPdoCobIdSub, &length, reply))
    return rc;
  // Only a full-frame expedited initiate-upload answer with the maximum expedited size counts as a
  // 4-byte value; a segmented answer or a shorter expedited size is treated like an abort.
  const bool expedited =
      length == cs::kFrameSize && cs::specifier(reply[0]) == cs::kScsInitiateUpload &&
      cs::isExpedited(reply[0]) && cs::expeditedDataSize(reply[0]) == cs::kExpeditedMax;
  if (!expedited) return HALVEX_ERR_EVENT_TIMER_ABORT;
  *value = le32(reply + cs::kDataOffset);
  return HALVEX_OK;
}

// Looks at the remote reply slot before the command channel is tried; each look that finds nothing
// yields once.
constexpr uint32_t kRemoteLooks = 50001;

}  // namespace

int32_t HALVEX_DynamicPDO(uint32_t board, uint8_t node, uint16_t cobId, uint8_t direction,
                          uint8_t entry, const uint32_t *mapping) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  // mapping must point to at least one value; only *mapping is sent.
  const Frame frame(commands::DynamicPdoRequest{
      .node = node, .cobId = cobId, .direction = direction, .entry = entry, .mapping = *mapping});
  // Ten 1-ms sleeps follow the status reply before the call returns.
  return statusCommand(board, frame, rulesOf(ReplyRule::Status, kPolls100k, 0, 10));
}

int32_t HALVEX_InstallPDO(uint32_t board, uint8_t node, uint16_t cobId, uint16_t commParamIndex) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  return statusCommand(
      board,
      Frame(commands::InstallPdoRequest{.node = node, .cobId = cobId, .commIndex = commParamIndex}),
      rulesOf(ReplyRule::Status, kPolls20k));
}

int32_t HALVEX_RemovePDO(uint32_t board, uint8_t node, uint16_t cobId, uint8_t direction,
                         uint8_t entry) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  return statusCommand(board,
                       Frame(commands::RemovePdoRequest{
                           .node = node, .cobId = cobId, .direction = direction, .entry = entry}),
                       rulesOf(ReplyRule::Status, kPolls50k));
}

int32_t HALVEX_PDOTxType(uint32_t board, uint8_t node, uint16_t cobId, uint8_t txType) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  return statusCommand(
      board,
      Frame(commands::PdoTxTypeRequest{.node = node, .cobId = cobId, .transmissionType = txType}),
      rulesOf(ReplyRule::Status, kPolls50k));
}

int32_t HALVEX_ChangePDOCobID(uint32_t board, uint8_t node, uint16_t oldCobId, uint16_t newCobId) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  return statusCommand(board,
                       Frame(commands::ChangePdoCobIdRequest{
                           .node = node, .oldCobId = oldCobId, .newCobId = newCobId}),
                       rulesOf(ReplyRule::Status, kPolls50k, 0, 10));
}

int32_t HALVEX_PDOWrite(uint32_t board, uint16_t cobId, uint8_t mode, uint8_t length,
                        const uint8_t *data) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  // A CAN frame carries at most 8 data bytes; longer requests are refused
  // before anything reaches the driver.
  if (length > HALVEX_PDO_DATA) return HALVEX_ERR_TOO_LONG;
  const Frame frame(commands::PdoWriteRequest{
      .cobId = cobId, .mode = mode, .length = length, .data = {data, length}});
  return statusCommand(board, frame, rulesOf(ReplyRule::Status, kPolls50k));
}

int32_t HALVEX_SetEventTimer(uint32_t board, uint8_t node, uint16_t cobId, uint16_t eventTime) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  ReplyBuffer reply;
  uint16_t length = 0;
  if (const int32_t rc =
          exchangeCommand(board, Frame(commands::PdoCommIndexRequest{.node = node, .cobId = cobId}),
                          rulesOf(ReplyRule::Any, kPolls50k), reply, &length)) {
    return rc;
  }
  if (length == 1) return reply[0];
  // A zero-length reply, which the Any rule also accepts, ends here.
  if (length < 2) return HALVEX_ERR_BAD_REPLY;
  const uint16_t commParam = le16(reply);

  // Invalid first, then the event time, then the COB-ID as it was read: the
  // device's bits 29-30 are kept, and a PDO the device held invalid (nothing
  // mapped) stays invalid.
  uint32_t cobIdObject = 0;
  // Each step stops the sequence on failure. If the event-time write fails, the COB-ID stays
  // written with the invalid bit set.
  if (const int32_t rc = readPdoCobId(board, node, commParam, &cobIdObject)) return rc;
  if (const int32_t rc = eventTimerWrite32(board, node, commParam, canopen::kPdoCobIdSub,
                                           cobIdObject | canopen::kCobIdInvalid)) {
    return rc;
  }
  // Example: an event time of 500 goes out as F4 01.
  const uint8_t time[2] = {uint8_t(eventTime), uint8_t(eventTime >> 8)};
  if (const int32_t rc =
          eventTimerWrite(board, node, commParam, canopen::kPdoEventTimerSub, time, 2)) {
    return rc;
  }
  // The last write restores the COB-ID exactly as read, with the invalid bit included if the
  // device had it set.
  return eventTimerWrite32(board, node, commParam, canopen::kPdoCobIdSub, cobIdObject);
}

int32_t HALVEX_PDORemote(uint32_t board, uint16_t cobId, uint8_t *length, uint8_t *data,
                         uint32_t *timeHigh, uint32_t *timeLow) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  const uint32_t row = boardRow(board);
  flushReplies(board, 1);
  // The ready flag is cleared before the send, so a reply stored for an earlier request is not
  // taken for this one; the COB-ID test below also skips a reply for another COB-ID.
  rings::clearRemoteReady(row);
  if (!sendCommand(board, Frame(commands::PdoRemoteRequest{.cobId = cobId})))
    return HALVEX_ERR_SEND;

  // The answer normally arrives by interrupt in the remote reply slot.
  for (uint32_t look = 0; look < kRemoteLooks; ++look) {
    uint8_t record[rings::kPdoRecordSize];
    // readRemoteReply fails while the slot is being written or was rewritten during the copy; the
    // loop then simply looks again.
    if (rings::readRemoteReply(row, record) && le16(record + records::kPdoCobIdAt) == cobId) {
      const std::optional<records::PdoRecord> pdo = records::readPdoRecord(record);
      // A record that fails to decode ends the call instead of waiting further.
      if (!pdo) return HALVEX_ERR_BAD_REPLY;
      *length = pdo->length;
      std::memcpy(data, pdo->data.data(), pdo->length);
      *timeHigh = uint32_t(pdo->timeStamp >> 32);
      *timeLow = uint32_t(pdo->timeStamp);
      return HALVEX_OK;
    }
    pause::yieldSlice();
  }

  // Otherwise the firmware may have answered with a status byte.
  ReplyBuffer reply;
  // Only a one-byte reply ends this fallback: zero means the request was served without remote
  // data and returns success with *length 0, while a non-zero byte is returned as the status. The
  // worst case is kRemoteLooks plus kPolls20k yields.
  for (uint32_t poll = 0; poll < kPolls20k; ++poll) {
    uint16_t replyLength = 0;
    if (driver::receiveCmd(board, reply, &replyLength) == 0 && replyLength == 1) {
      if (reply[0] != 0) return reply[0];
      *length = 0;
      return HALVEX_OK;
    }
    pause::yieldSlice();
  }
  return HALVEX_ERR_TIMEOUT;
}

int32_t HALVEX_COBIDInfo(uint32_t board, uint8_t node, uint16_t *syncCobId, uint16_t *emcyCobId,
                         uint8_t *rxCount, uint16_t *rxCobIds, uint8_t *txCount,
                         uint16_t *txCobIds) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  // Node 0 is refused before anything is sent.
  if (node == 0) return HALVEX_ERR_NODE_ZERO;
  ReplyBuffer reply;
  uint16_t length = 0;
  if (const int32_t rc = exchangeCommand(board, Frame(commands::CobIdInfoRequest{.node = node}),
                                         rulesOf(ReplyRule::Any, kPolls50k, 10), reply, &length)) {
    return rc;
  }
  if (length == 1) return reply[0];
  // Every count is checked against the reply and the caller's arrays before
  // any output is written.
  const std::optional<commands::CobIdInfoReply> info = commands::decodeCobIdInfo(reply, length);
  // rxCobIds and txCobIds must each hold HALVEX_MAX_COBIDS entries; a larger count in the reply
  // fails the call with nothing written.
  if (!info || info->rxCount > HALVEX_MAX_COBIDS || info->txCount > HALVEX_MAX_COBIDS) {
    return HALVEX_ERR_BAD_REPLY;
  }
  *syncCobId = info->syncCobId;
  *emcyCobId = info->emcyCobId;
  *rxCount = info->rxCount;
  for (uint32_t i = 0; i < info->rxCount; ++i)
    rxCobIds[i] = info->rxCobId(i);
  *txCount = info->txCount;
  for (uint32_t i = 0; i < info->txCount; ++i)
    txCobIds[i] = info->txCobId(i);
  return HALVEX_OK;
}

int32_t HALVEX_PDOMappingInfo(uint32_t board, uint16_t cobId, uint8_t *firstByte,
                              uint8_t *pdoNumber, uint8_t *entryCount, uint8_t *dataLength,
                              uint8_t *data, uint32_t *mapping) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  ReplyBuffer reply;
  uint16_t length = 0;
  if (const int32_t rc =
          exchangeCommand(board, Frame(commands::PdoMappingInfoRequest{.cobId = cobId}),
                          rulesOf(ReplyRule::Any, kPolls50k, 10), reply, &length)) {
    return rc;
  }
  if (length == 1) return reply[0];
  const std::optional<commands::MappingInfoReply> info = commands::decodeMappingInfo(reply, length);
  // mapping must hold HALVEX_MAX_MAPPING entries and data HALVEX_MAX_MAPPING_DATA bytes; a reply
  // claiming more fails the call before any output is written.
  if (!info || info->entryCount > HALVEX_MAX_MAPPING ||
      info->dataLength > HALVEX_MAX_MAPPING_DATA) {
    return HALVEX_ERR_BAD_REPLY;
  }
  *firstByte = info->node;
  *pdoNumber = info->pdoNumber;
  *entryCount = info->entryCount;
  *dataLength = info->dataLength;
  for (uint32_t i = 0; i < info->entryCount; ++i)
    mapping[i] = info->entry(i);
  // data is written only when the reply carries data bytes.
  if (info->dataLength > 0) std::memcpy(data, info->data, info->dataLength);
  return HALVEX_OK;
}
