#include "firmware/sdo_client.h"

#include "core/byte_order.h"
#include "firmware/canopen.h"

namespace hvx::firmware {

using namespace canopen;

namespace {

std::array<std::uint8_t, 8> header(std::uint8_t cs, std::uint16_t index, std::uint8_t sub) {
  return {cs,
          static_cast<std::uint8_t>(index & 0xFF),
          static_cast<std::uint8_t>(index >> 8),
          sub,
          0,
          0,
          0,
          0};
}

std::uint32_t le32(const std::array<std::uint8_t, 8> &b, int at) {
  return bytes::le32(b.data() + at);
}

}  // namespace

bool SdoClient::sendRequest(const std::array<std::uint8_t, 8> &bytes, Micros now) {
  CanFrame f;
  f.id = kSdoRequestBase + node_;
  f.dlc = 8;
  f.data = bytes;
  deadline_ = now + timeout_;
  if (send_(f)) return true;
  SdoResult r;
  r.outcome = SdoResult::Outcome::kSendFailed;
  finish(r);
  return false;
}

void SdoClient::upload(std::uint8_t node, std::uint16_t index, std::uint8_t subIndex, Micros now,
                       Callback done) {
  node_ = node;
  index_ = index;
  subIndex_ = subIndex;
  done_ = std::move(done);
  buffer_.clear();
  result_ = {};
  state_ = State::kUploadInit;
  sendRequest(header(kSdoInitiateUpload, index, subIndex), now);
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
  auto b = header(0x21, index, subIndex);
  if (buffer_.size() <= 4) {
    // Expedited, size indicated: n = 4 - size unused bytes in bits 2-3.
    b[0] = static_cast<std::uint8_t>(0x23 | ((4 - buffer_.size()) << 2));
    for (std::size_t i = 0; i < buffer_.size(); ++i)
      b[4 + i] = buffer_[i];
  } else {
    std::uint32_t size = static_cast<std::uint32_t>(buffer_.size());
    for (int i = 0; i < 4; ++i)
      b[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  }
  sendRequest(b, now);
}

void SdoClient::sendAbort(std::uint8_t node, std::uint16_t index, std::uint8_t subIndex,
                          std::uint32_t code) {
  if (busy() && node == node_) state_ = State::kIdle;
  CanFrame f;
  f.id = kSdoRequestBase + node;
  f.dlc = 8;
  f.data = header(kSdoAbort, index, subIndex);
  for (int i = 0; i < 4; ++i)
    f.data[4 + i] = static_cast<std::uint8_t>(code >> (8 * i));
  send_(f);
}

void SdoClient::finish(SdoResult result) {
  state_ = State::kIdle;
  deadline_ = can::kNever;
  Callback done = std::move(done_);
  done_ = nullptr;
  if (done) done(result);
}

void SdoClient::abortTransfer(std::uint32_t code, SdoResult::Outcome outcome) {
  std::uint8_t node = node_;
  state_ = State::kIdle;
  sendAbort(node, index_, subIndex_, code);
  SdoResult r;
  r.outcome = outcome;
  r.abortCode = code;
  r.response = header(kSdoAbort, index_, subIndex_);
  for (int i = 0; i < 4; ++i)
    r.response[4 + i] = static_cast<std::uint8_t>(code >> (8 * i));
  finish(r);
}

bool SdoClient::onFrame(const CanFrame &frame, Micros now) {
  if (state_ == State::kIdle || frame.rtr || frame.extended ||
      frame.id != kSdoResponseBase + node_) {
    return false;
  }
  std::array<std::uint8_t, 8> b{};
  for (int i = 0; i < frame.dlc && i < 8; ++i)
    b[i] = frame.data[i];
  if (b[0] == kSdoAbort) {
    SdoResult r;
    r.outcome = SdoResult::Outcome::kAborted;
    r.abortCode = le32(b, 4);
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

void SdoClient::onUploadResponse(const std::array<std::uint8_t, 8> &b, Micros now) {
  std::uint8_t scs = b[0] >> 5;
  if (state_ == State::kUploadInit) {
    if (scs != 2) return abortTransfer(kAbortBadCommand, SdoResult::Outcome::kAborted);
    result_.response = b;
    bool expedited = (b[0] & 0x02) != 0;
    bool sized = (b[0] & 0x01) != 0;
    if (expedited) {
      std::size_t size = sized ? 4 - ((b[0] >> 2) & 0x03) : 4;
      result_.expedited = true;
      result_.data.assign(b.begin() + 4, b.begin() + 4 + static_cast<long>(size));
      return finish(result_);
    }
    if (sized && le32(b, 4) > maxUpload_) {
      return abortTransfer(kAbortOutOfMemory, SdoResult::Outcome::kTooLong);
    }
    state_ = State::kUploadSegment;
    toggle_ = false;
    sendRequest(header(0x60, 0, 0), now);
    return;
  }
  // Upload segment response: bit 4 toggle, bits 1-3 unused bytes, bit 0 last.
  if (scs != 0) return abortTransfer(kAbortBadCommand, SdoResult::Outcome::kAborted);
  if (((b[0] & 0x10) != 0) != toggle_) {
    return abortTransfer(kAbortToggle, SdoResult::Outcome::kAborted);
  }
  std::size_t count = 7 - ((b[0] >> 1) & 0x07);
  if (buffer_.size() + count > maxUpload_) {
    return abortTransfer(kAbortOutOfMemory, SdoResult::Outcome::kTooLong);
  }
  buffer_.insert(buffer_.end(), b.begin() + 1, b.begin() + 1 + static_cast<long>(count));
  if ((b[0] & 0x01) != 0) {
    result_.data = std::move(buffer_);
    buffer_.clear();
    return finish(result_);
  }
  toggle_ = !toggle_;
  sendRequest(header(static_cast<std::uint8_t>(0x60 | (toggle_ ? 0x10 : 0)), 0, 0), now);
}

void SdoClient::onDownloadResponse(const std::array<std::uint8_t, 8> &b, Micros now) {
  std::uint8_t scs = b[0] >> 5;
  if (state_ == State::kDownloadInit) {
    if (scs != 3) return abortTransfer(kAbortBadCommand, SdoResult::Outcome::kAborted);
    result_.response = b;
    if (buffer_.size() <= 4) return finish(result_);
    state_ = State::kDownloadSegment;
    toggle_ = false;
    sendNextSegment(now);
    return;
  }
  if (scs != 1) return abortTransfer(kAbortBadCommand, SdoResult::Outcome::kAborted);
  if (((b[0] & 0x10) != 0) != toggle_) {
    return abortTransfer(kAbortToggle, SdoResult::Outcome::kAborted);
  }
  if (offset_ >= buffer_.size()) return finish(result_);
  toggle_ = !toggle_;
  sendNextSegment(now);
}

void SdoClient::sendNextSegment(Micros now) {
  std::size_t count = std::min<std::size_t>(7, buffer_.size() - offset_);
  bool last = offset_ + count >= buffer_.size();
  std::array<std::uint8_t, 8> b{};
  b[0] = static_cast<std::uint8_t>((toggle_ ? 0x10 : 0) | ((7 - count) << 1) | (last ? 1 : 0));
  for (std::size_t i = 0; i < count; ++i)
    b[1 + i] = buffer_[offset_ + i];
  offset_ += count;
  sendRequest(b, now);
}

Micros SdoClient::process(Micros now) {
  if (state_ == State::kIdle) return can::kNever;
  if (now >= deadline_) {
    abortTransfer(kAbortTimeout, SdoResult::Outcome::kTimedOut);
    return can::kNever;
  }
  return deadline_;
}

}  // namespace hvx::firmware
