/*
 * Runs the command channel. `exchangeCommand` drains stale replies, pauses, hands the frame to the
 * driver, then polls the driver's receive until `accepts` approves a reply under the caller's
 * `ExchangeRules`, and pauses again. Flush count, pauses, poll limit and the reply test all come
 * from those rules, so each command sets its own timing. `rulesOf` fills in the common fields.
 * `statusCommand` wraps an exchange whose answer is a single status byte.
 */
#include "exchange.h"

#include "canopen/sdo.h"
#include "driver_binding.h"
#include "pause.h"

namespace hvx {
namespace {

// Decides whether a received reply ends the poll. For SdoUpload, one byte (a status) or more than
// 4 bytes ends it at once, a 4-byte reply must echo the requested index and subindex, and 0, 2 or
// 3 bytes are never accepted, so polling goes on. Example: Exact with exactLength 10 rejects a
// 9-byte reply.
bool accepts(const ExchangeRules &rules, const uint8_t *reply, uint16_t length) {
  switch (rules.rule) {
    case ReplyRule::Status:
      return length == 1;
    case ReplyRule::Any:
      return true;
    case ReplyRule::Exact:
      return length == rules.exactLength;
    case ReplyRule::NonEmpty:
      return length >= 1;
    case ReplyRule::SdoUpload:
      if (length == 1 || length > 4) return true;
      // Bytes 1..3 are only compared when the reply carries them.
      return length == 4 && le16(reply + canopen::sdo::kIndexOffset) == rules.sdoIndex &&
             reply[canopen::sdo::kSubIndexOffset] == rules.sdoSubIndex;
  }
  // Reached only for a rule value outside the enum; no reply is accepted then.
  return false;
}

}  // namespace

void flushReplies(uint32_t board, uint32_t count) {
  ReplyBuffer scratch;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t length = 0;
    (void)driver::receiveCmd(board, scratch, &length);
  }
}

bool sendCommand(uint32_t board, const Frame &frame) {
  return driver::sendCmd(board, frame.data(), frame.length()) == 0;
}

int32_t exchangeCommand(uint32_t board, const Frame &frame, const ExchangeRules &rules,
                        uint8_t *reply, uint16_t *replyLength) {
  flushReplies(board, rules.flushCount);
  pause::sleepMs(rules.sleepsBefore);
  if (!sendCommand(board, frame)) return rules.refusedCode;

  uint32_t polls = 0;
  for (;;) {
    uint16_t length = 0;
    // A non-zero receive result counts as an empty poll; only a reply the driver reports enters
    // the checks below.
    if (driver::receiveCmd(board, reply, &length) == 0) {
      // A driver claiming more than the buffer holds is never believed.
      if (length > HALVEX_MAX_REPLY) return HALVEX_ERR_BAD_REPLY;
      if (accepts(rules, reply, length)) {
        *replyLength = length;
        break;
      }
    }
    pause::yieldSlice();
    // A rejected reply uses up a poll just like an empty one. The count rises after each failed
    // attempt, so pollLimit 100001 allows exactly 100001 receives, and a pollLimit of 0 still
    // makes one.
    if (++polls >= rules.pollLimit) return HALVEX_ERR_TIMEOUT;
  }
  pause::sleepMs(rules.sleepsAfter);
  return HALVEX_OK;
}

ExchangeRules rulesOf(ReplyRule rule, uint32_t pollLimit, uint32_t sleepsBefore,
                      uint32_t sleepsAfter) {
  ExchangeRules rules;
  rules.rule = rule;
  rules.pollLimit = pollLimit;
  rules.sleepsBefore = sleepsBefore;
  rules.sleepsAfter = sleepsAfter;
  return rules;
}

int32_t statusCommand(uint32_t board, const Frame &frame, const ExchangeRules &rules) {
  ReplyBuffer reply;
  uint16_t length = 0;
  // A non-zero exchange result passes through unchanged; otherwise the first reply byte is
  // returned, so the status always comes back as 0 to 255.
  if (const int32_t rc = exchangeCommand(board, frame, rules, reply, &length)) return rc;
  return reply[0];
}

}  // namespace hvx
