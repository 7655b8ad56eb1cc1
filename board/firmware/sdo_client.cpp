/*
 * Runs one CANopen SDO transfer at a time as a client, either upload or download, over the frame
 * sink given at construction. upload and download store the target, reset state and send the
 * initiate request. onFrame accepts only the current node's response COB-ID, ends the transfer on
 * a server abort, and otherwise passes the frame to the upload or download handler, which moves
 * from the init state to the segment state and flips the toggle bit each round. Each request
 * rearms the deadline that process checks. Every normal, aborted or timed-out end goes through
 * finish, which idles the client and runs the stored callback.
 */
#include "firmware/sdo_client.h"

#include "canopen/abort_codes.h"
#include "canopen/cob_ids.h"
#include "canopen/objects.h"
#include "canopen/sdo.h"
#include "core/byte_order.h"

namespace hvx::firmware {

namespace sdo = canopen::sdo;
namespace sdo_abort = canopen::sdo_abort;

namespace {

// Byte 0 is the command, bytes 1 and 2 hold the index as indexLow then indexHigh, byte 3 is the
// sub-index, and the four data bytes start at zero so callers fill only what they use.
SdoFrame header(std::uint8_t cs, std::uint16_t index, std::uint8_t sub) {
  return {cs, canopen::indexLow(index), canopen::indexHigh(index), sub, 0, 0, 0, 0};
}

// Reads four bytes starting at `at`; every caller passes kDataOffset, so the read must end inside
// the eight-byte frame.
std::uint32_t le32(const SdoFrame &b, int at) {
  return bytes::le32(b.data() + at);
}

}  // namespace

// The deadline is rearmed before every send, so each segment gets the full timeout. A refused
// frame ends the transfer at once with kSendFailed; finish also resets the deadline to kNever, so
// no time-out follows.
bool SdoClient::sendRequest(const SdoFrame &bytes, Micros now) {
  CanFrame f;
  f.id = canopen::kSdoRequestBase + node_;
  f.dlc = sdo::kFrameSize;
  f.data = bytes;
  deadline_ = now + timeout_;
  if (send_(f)) return true;
  SdoResult r;
  r.outcome = SdoResult::Outcome::kSendFailed;
  finish(r);
  return false;
}

// A call while busy overwrites the running transfer, and the earlier callback is replaced without
// being called.
void SdoClient::upload(std::uint8_t node, std::uint16_t index, std::uint8_t subIndex, Micros now,
                       Callback done) {
  node_ = node;
  index_ = index;
  subIndex_ = subIndex;
  done_ = std::move(done);
  buffer_.clear();
  result_ = {};
  state_ = State::kUploadInit;
  // The result is ignored because a refused send has already run the callback through finish,
  // possibly before upload returns.
  sendRequest(header(sdo::kCcsInitiateUpload, index, subIndex), now);
}

void SdoClient::download(std::uint8_t node, std::uint16_t index, std::uint8_t subIndex,
                         std::vector<std::uint8_t> data, Micros now, Callback done) {
  node_ = node;
  index_ = index;
  subIndex_ = subIndex;
  done_ = std::move(done);
  buffer_ = std::move(data);
  offset_ = 0;
  result_ = {};
  state_ = State::kDownloadInit;
  auto b = header(sdo::kCcsInitiateDownload | sdo::kSizeIndicated, index, subIndex);
  // A value no longer than kExpeditedMax, including an empty one, goes whole in this frame and
  // byte 0 is rebuilt with its size. A longer one sends only its length, least significant byte
  // first: 300 bytes become 0x2C 0x01 0x00 0x00, and segments follow.
  if (buffer_.size() <= sdo::kExpeditedMax) {
    b[0] = sdo::expeditedCommand(sdo::kCcsInitiateDownload, buffer_.size());
    for (std::size_t i = 0; i < buffer_.size(); ++i)
      b[sdo::kDataOffset + i] = buffer_[i];
  } else {
    std::uint32_t size = static_cast<std::uint32_t>(buffer_.size());
    for (std::size_t i = 0; i < 4; ++i)
      b[sdo::kDataOffset + i] = static_cast<std::uint8_t>(size >> (8 * i));
  }
  sendRequest(b, now);
}

void SdoClient::sendAbort(std::uint8_t node, std::uint16_t index, std::uint8_t subIndex,
                          std::uint32_t code) {
  // Only a transfer to the same node is dropped, with no callback; its deadline stays set, but
  // process ignores it once the state is idle.
  if (busy() && node == node_) state_ = State::kIdle;
  CanFrame f;
  f.id = canopen::kSdoRequestBase + node;
  f.dlc = sdo::kFrameSize;
  f.data = header(sdo::kAbort, index, subIndex);
  for (std::size_t i = 0; i < 4; ++i)
    f.data[sdo::kDataOffset + i] = static_cast<std::uint8_t>(code >> (8 * i));
  send_(f);
}

// done_ is moved out and cleared before the call, so a callback that starts a new transfer keeps
// its new done_.
void SdoClient::finish(SdoResult result) {
  state_ = State::kIdle;
  deadline_ = can::kNever;
  Callback done = std::move(done_);
  done_ = nullptr;
  if (done) done(result);
}

// A fresh result is built, so partly uploaded data is dropped; the response holds the abort frame
// as sent, in the same layout as a server abort.
void SdoClient::abortTransfer(std::uint32_t code, SdoResult::Outcome outcome) {
  std::uint8_t node = node_;
  state_ = State::kIdle;
  sendAbort(node, index_, subIndex_, code);
  SdoResult r;
  r.outcome = outcome;
  r.abortCode = code;
  r.response = header(sdo::kAbort, index_, subIndex_);
  for (std::size_t i = 0; i < 4; ++i)
    r.response[sdo::kDataOffset + i] = static_cast<std::uint8_t>(code >> (8 * i));
  finish(r);
}

bool SdoClient::onFrame(const CanFrame &frame, Micros now) {
  // Returning false lets the caller offer the frame to other handlers.
  if (state_ == State::kIdle || frame.rtr || frame.extended ||
      frame.id != canopen::kSdoResponseBase + node_) {
    return false;
  }
  SdoFrame b{};
  // A frame shorter than eight bytes leaves the missing bytes zero.
  for (int i = 0; i < frame.dlc && i < static_cast<int>(sdo::kFrameSize); ++i)
    b[i] = frame.data[i];
  // A server abort is checked before the state, so it ends any stage with the server's code.
  if (sdo::isAbort(b[0])) {
    SdoResult r;
    r.outcome = SdoResult::Outcome::kAborted;
    r.abortCode = le32(b, sdo::kDataOffset);
    r.response = b;
    finish(r);
    return true;
  }
  if (state_ == State::kUploadInit || state_ == State::kUploadSegment) {
    onUploadResponse(b, now);
  } else {
    onDownloadResponse(b, now);
  }
  return true;
}

void SdoClient::onUploadResponse(const SdoFrame &b, Micros now) {
  const std::uint8_t scs = sdo::specifier(b[0]);
  if (state_ == State::kUploadInit) {
    if (scs != sdo::kScsInitiateUpload) {
      return abortTransfer(sdo_abort::kUnknownCommand, SdoResult::Outcome::kAborted);
    }
    result_.response = b;
    if (sdo::isExpedited(b[0])) {
      const std::size_t size = sdo::expeditedDataSize(b[0]);
      result_.expedited = true;
      result_.data.assign(b.begin() + sdo::kDataOffset,
                          b.begin() + static_cast<long>(sdo::kDataOffset + size));
      return finish(result_);
    }
    // When no size is indicated, only the per-segment check below limits the length.
    if (sdo::sizeIndicated(b[0]) && le32(b, sdo::kDataOffset) > maxUpload_) {
      return abortTransfer(sdo_abort::kOutOfMemory, SdoResult::Outcome::kTooLong);
    }
    state_ = State::kUploadSegment;
    toggle_ = false;
    sendRequest(header(sdo::kCcsUploadSegment, 0, 0), now);
    return;
  }
  if (scs != sdo::kScsUploadSegment) {
    return abortTransfer(sdo_abort::kUnknownCommand, SdoResult::Outcome::kAborted);
  }
  // The server must echo the toggle of the last request; the first segment uses a clear toggle.
  if ((sdo::toggleOf(b[0]) != 0) != toggle_) {
    return abortTransfer(sdo_abort::kToggleBit, SdoResult::Outcome::kAborted);
  }
  const std::size_t count = sdo::segmentSize(b[0]);
  if (buffer_.size() + count > maxUpload_) {
    return abortTransfer(sdo_abort::kOutOfMemory, SdoResult::Outcome::kTooLong);
  }
  // Byte 0 is the command, so segment data begins at byte 1.
  buffer_.insert(buffer_.end(), b.begin() + 1, b.begin() + 1 + static_cast<long>(count));
  if (sdo::isLastSegment(b[0])) {
    result_.data = std::move(buffer_);
    buffer_.clear();
    return finish(result_);
  }
  toggle_ = !toggle_;
  sendRequest(header(sdo::kCcsUploadSegment | (toggle_ ? sdo::kToggle : 0), 0, 0), now);
}

void SdoClient::onDownloadResponse(const SdoFrame &b, Micros now) {
  const std::uint8_t scs = sdo::specifier(b[0]);
  if (state_ == State::kDownloadInit) {
    if (scs != sdo::kScsInitiateDownload) {
      return abortTransfer(sdo_abort::kUnknownCommand, SdoResult::Outcome::kAborted);
    }
    result_.response = b;
    // An expedited download is complete once the server confirms the initiate request.
    if (buffer_.size() <= sdo::kExpeditedMax) return finish(result_);
    state_ = State::kDownloadSegment;
    toggle_ = false;
    sendNextSegment(now);
    return;
  }
  if (scs != sdo::kScsDownloadSegment) {
    return abortTransfer(sdo_abort::kUnknownCommand, SdoResult::Outcome::kAborted);
  }
  if ((sdo::toggleOf(b[0]) != 0) != toggle_) {
    return abortTransfer(sdo_abort::kToggleBit, SdoResult::Outcome::kAborted);
  }
  // offset_ reaches the size only after the segment marked last has been sent, so this response
  // confirms the whole value.
  if (offset_ >= buffer_.size()) return finish(result_);
  toggle_ = !toggle_;
  sendNextSegment(now);
}

void SdoClient::sendNextSegment(Micros now) {
  // Each segment carries at most kSegmentMax bytes, and the segment that reaches the end of
  // buffer_ is flagged last.
  const std::size_t count = std::min<std::size_t>(sdo::kSegmentMax, buffer_.size() - offset_);
  const bool last = offset_ + count >= buffer_.size();
  std::array<std::uint8_t, sdo::kFrameSize> b{};
  b[0] = sdo::segmentCommand(sdo::kCcsDownloadSegment, toggle_ ? sdo::kToggle : 0, count, last);
  for (std::size_t i = 0; i < count; ++i)
    b[1 + i] = buffer_[offset_ + i];
  offset_ += count;
  sendRequest(b, now);
}

// Returns the time by which process must run again; when it runs at or after the deadline, the
// server is sent a time-out abort and the callback receives kTimedOut.
Micros SdoClient::process(Micros now) {
  if (state_ == State::kIdle) return can::kNever;
  if (now >= deadline_) {
    abortTransfer(sdo_abort::kTimeout, SdoResult::Outcome::kTimedOut);
    return can::kNever;
  }
  return deadline_;
}

}  // namespace hvx::firmware
