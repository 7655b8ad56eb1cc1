// The command channel to the board firmware: one frame out, one reply back.
#ifndef HVX_LIBRARY_EXCHANGE_H
#define HVX_LIBRARY_EXCHANGE_H

#include <cstddef>
#include <cstdint>

#include "HALVEX.h"
#include "command_codes.h"
#include "commands/replies.h"
#include "commands/requests.h"

namespace hvx {

// Poll limits are counts of polls, not times.
constexpr uint32_t kPolls300k = 300001;
constexpr uint32_t kPolls100k = 100001;
constexpr uint32_t kPolls50k = 50001;
constexpr uint32_t kPolls20k = 20001;

// The longest frame: an SDO download of 994 data bytes.
constexpr size_t kMaxFrame = 1000;

// A command frame: a request encoded by its codec (commands/requests.h).
// The caller makes sure a request's tail fits (at most kMaxFrame in total).
class Frame {
 public:
  template <class Request>
  requires requires { Request::kCode; }
  explicit Frame(const Request &request) { length_ = uint32_t(commands::encode(request, bytes_)); }
  const uint8_t *data() const { return bytes_; }
  uint32_t length() const { return length_; }

 private:
  uint8_t bytes_[kMaxFrame] = {};
  uint32_t length_ = 0;
};

enum class ReplyRule {
  Status,     // only a one-byte reply
  Any,        // the first reply of any length
  Exact,      // only a reply of exactly `exactLength` bytes
  NonEmpty,   // any reply of one byte or more
  SdoUpload,  // one byte, a reply repeating index and subindex, or longer than 4 bytes
};

struct ExchangeRules {
  ReplyRule rule = ReplyRule::Status;
  uint32_t pollLimit = kPolls100k;
  uint32_t flushCount = 1;
  uint32_t sleepsBefore = 0;
  uint32_t sleepsAfter = 0;
  uint16_t exactLength = 0;
  uint16_t sdoIndex = 0;
  uint8_t sdoSubIndex = 0;
  int32_t refusedCode = HALVEX_ERR_SEND;
};

// One reply buffer as the driver requires: it is given no size, so every
// buffer offered to it holds the longest reply.
using ReplyBuffer = uint8_t[HALVEX_MAX_REPLY];

// Calls the driver's receive `count` times into a buffer of its own and
// drops whatever comes, so that a late reply is not taken for the next one.
void flushReplies(uint32_t board, uint32_t count);

// Hands the frame to the driver; false when the driver refuses it. For the
// exports that send without waiting for a reply here.
bool sendCommand(uint32_t board, const Frame &frame);

// Flush, optional pause, send, poll until the rule accepts a reply, optional
// pause. Returns 0 with the reply and its length in `reply`/`replyLength`
// (reply must hold HALVEX_MAX_REPLY bytes); rules.refusedCode when the driver
// refuses the frame (no polling then); HALVEX_ERR_TIMEOUT after pollLimit
// unsuccessful polls; HALVEX_ERR_BAD_REPLY when the driver reports a reply
// longer than any buffer can hold. `replyLength` is written only on success.
// Runs on the caller's thread and blocks it; one exchange per board at a time.
int32_t exchangeCommand(uint32_t board, const Frame &frame, const ExchangeRules &rules,
                        uint8_t *reply, uint16_t *replyLength);

// The rules most commands use: `rule` within `pollLimit` polls, with the
// pauses before the send and after the reply in 1-ms sleeps.
ExchangeRules rulesOf(ReplyRule rule, uint32_t pollLimit, uint32_t sleepsBefore = 0,
                      uint32_t sleepsAfter = 0);

// Exchanges a command the firmware answers with one status byte (rules.rule
// is Status) and returns that byte, or the exchange's own result. It checks
// nothing before sending: the export decides whether the master must be
// started.
int32_t statusCommand(uint32_t board, const Frame &frame, const ExchangeRules &rules);

// Little-endian field readers for replies and records.
inline uint16_t le16(const uint8_t *p) {
  return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t le32(const uint8_t *p) {
  return uint32_t(le16(p)) | (uint32_t(le16(p + 2)) << 16);
}

}  // namespace hvx

#endif
