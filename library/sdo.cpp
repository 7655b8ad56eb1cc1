// SDO upload, download and abort. Application thread; the caller's reply
// buffer holds HALVEX_MAX_REPLY bytes because the driver writes the reply
// straight into it without knowing its size.
#include "sdo.h"

#include "HALVEX.h"
#include "board_state.h"
#include "exchange.h"

namespace hvx::sdo {
namespace {

constexpr uint8_t kInitiateUpload = 0x40;
constexpr uint8_t kSegmentedDownload = 0x21;
// Expedited download with size indicated, for 1..4 data bytes.
constexpr uint8_t kExpeditedDownload[5] = {0, 0x2F, 0x2B, 0x27, 0x23};
}  // namespace

// CiA 301 abort code 0x08000000: general error.
constexpr uint32_t kGeneralError = 0x08000000;

int32_t upload(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex,
               uint16_t *replyLength, uint8_t *reply) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  ExchangeRules rules;
  rules.rule = ReplyRule::SdoUpload;
  rules.pollLimit = kPolls300k;
  rules.sdoIndex = index;
  rules.sdoSubIndex = subIndex;
  const Frame frame = Frame(kCmdSdoUpload).u8(node).u8(kInitiateUpload).u16(index).u8(subIndex);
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
  const uint8_t specifier = length <= 4 ? kExpeditedDownload[length] : kSegmentedDownload;
  Frame frame(kCmdSdoDownload);
  frame.u8(node).u8(specifier).u16(index).u8(subIndex).bytes(data, length);
  ExchangeRules rules;
  rules.rule = ReplyRule::Any;
  rules.pollLimit = kPolls100k;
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
  ExchangeRules rules;
  rules.rule = ReplyRule::Status;
  rules.pollLimit = kPolls50k;
  const Frame frame = Frame(kCmdSdoDownload)
                          .u8(node)
                          .u8(sdo::kAbort)
                          .u16(index)
                          .u8(subIndex)
                          .u32(sdo::kGeneralError);
  ReplyBuffer reply;
  uint16_t length = 0;
  const int32_t rc = exchangeCommand(board, frame, rules, reply, &length);
  // The abort is sent whether or not the firmware confirms it.
  if (rc == HALVEX_ERR_TIMEOUT) return HALVEX_OK;
  if (rc != HALVEX_OK) return rc;
  return reply[0];
}
