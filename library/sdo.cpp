// SDO upload, download and abort. Application thread; the caller's reply
// buffer holds HALVEX_MAX_REPLY bytes because the driver writes the reply
// straight into it without knowing its size.
#include "sdo.h"

#include "HALVEX.h"
#include "board_state.h"
#include "canopen/abort_codes.h"
#include "canopen/sdo.h"
#include "exchange.h"

namespace hvx::sdo {
namespace {

namespace cs = canopen::sdo;

// The command byte of a download of `length` bytes: expedited with the size
// indicated up to four bytes, segmented with the size indicated above.
uint8_t downloadCommand(uint16_t length) {
  if (length <= cs::kExpeditedMax) return cs::expeditedCommand(cs::kCcsInitiateDownload, length);
  return cs::kCcsInitiateDownload | cs::kSizeIndicated;
}

}  // namespace

int32_t upload(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex,
               uint16_t *replyLength, uint8_t *reply) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  ExchangeRules rules = rulesOf(ReplyRule::SdoUpload, kPolls300k);
  rules.sdoIndex = index;
  rules.sdoSubIndex = subIndex;
  const Frame frame(commands::SdoUploadRequest{
      .node = node, .command = cs::kCcsInitiateUpload, .index = index, .subIndex = subIndex});
  if (const int32_t rc = exchangeCommand(board, frame, rules, reply, replyLength)) return rc;
  return *replyLength == 1 ? reply[0] : HALVEX_OK;
}

int32_t download(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex, uint16_t length,
                 const uint8_t *data, uint16_t *replyLength, uint8_t *reply) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  // The flush comes first, as for every exchange, even when nothing is sent.
  flushReplies(board, 1);
  if (length == 0) return HALVEX_ERR_SDO_EMPTY_WRITE;
  if (length > HALVEX_MAX_SDO_DOWNLOAD) return HALVEX_ERR_TOO_LONG;
  const uint8_t specifier = downloadCommand(length);
  const Frame frame(commands::SdoDownloadRequest{.node = node,
                                                 .command = specifier,
                                                 .index = index,
                                                 .subIndex = subIndex,
                                                 .data = {data, length}});
  ExchangeRules rules = rulesOf(ReplyRule::Any, kPolls100k);
  rules.flushCount = 0;  // flushed above
  uint16_t received = 0;
  if (const int32_t rc = exchangeCommand(board, frame, rules, reply, &received)) return rc;
  // An empty reply carries no SDO response for the caller to inspect.
  if (received == 0) return HALVEX_ERR_BAD_REPLY;
  *replyLength = received;
  return received == 1 ? reply[0] : HALVEX_OK;
}

}  // namespace hvx::sdo

using namespace hvx;

int32_t HALVEX_SDOReadData(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex,
                           uint16_t *replyLength, uint8_t *reply) {
  return sdo::upload(board, node, index, subIndex, replyLength, reply);
}

int32_t HALVEX_SDOWriteData(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex,
                            uint16_t length, const uint8_t *data, uint16_t *replyLength,
                            uint8_t *reply) {
  return sdo::download(board, node, index, subIndex, length, data, replyLength, reply);
}

int32_t HALVEX_SDOAbortTransmit(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  constexpr uint32_t kCode = canopen::sdo_abort::kGeneral;
  const uint8_t code[4] = {uint8_t(kCode), uint8_t(kCode >> 8), uint8_t(kCode >> 16),
                           uint8_t(kCode >> 24)};
  const Frame frame(commands::SdoDownloadRequest{.node = node,
                                                 .command = canopen::sdo::kAbort,
                                                 .index = index,
                                                 .subIndex = subIndex,
                                                 .data = {code, sizeof code}});
  ReplyBuffer reply;
  uint16_t length = 0;
  const int32_t rc =
      exchangeCommand(board, frame, rulesOf(ReplyRule::Status, kPolls50k), reply, &length);
  // The abort is sent whether or not the firmware confirms it.
  if (rc == HALVEX_ERR_TIMEOUT) return HALVEX_OK;
  if (rc != HALVEX_OK) return rc;
  return reply[0];
}
