/*
 * Serves SDO requests against the object dictionary. onRequest zero-pads the frame and dispatches
 * it by command specifier, and each handler answers on the response COB-ID through respond or
 * respondRaw. Expedited transfers finish in one exchange. Segmented ones keep mode_, index_,
 * subIndex_, toggle_, buffer_ and deadline_ between frames, and each segment request must carry
 * the expected toggle. Every abort sends a frame with its code and then clears the transfer
 * through reset. The owner polls process, which aborts a segmented transfer whose client missed
 * deadline_; configured abort faults are checked before the dictionary on each initiate request.
 */
#include "devices/sdo_server.h"

#include <algorithm>

#include "canopen/abort_codes.h"
#include "canopen/cob_ids.h"
#include "canopen/objects.h"
#include "canopen/sdo.h"

namespace hvx::devices {

namespace {

namespace sdo = canopen::sdo;

// The index is little-endian in the two bytes at kIndexOffset: bytes 0x17, 0x10 give 0x1017.
std::uint16_t indexOf(const can::CanFrame &f) {
  constexpr std::size_t at = sdo::kIndexOffset;
  return static_cast<std::uint16_t>(f.data[at] | f.data[at + 1] << 8);
}

}  // namespace

SdoServer::SdoServer(ObjectDictionary &od, std::uint8_t nodeId, FrameSender send)
    : od_(od), nodeId_(nodeId), send_(std::move(send)) {}

// A linear search keeps at most one fault per (index, sub); a match only updates the code, so
// entries stay in first-insertion order.
void SdoServer::addAbortFault(const SdoAbortFault &fault) {
  for (SdoAbortFault &f : faults_) {
    if (f.index == fault.index && f.subIndex == fault.subIndex) {
      f.abortCode = fault.abortCode;  // the latest fault for an entry counts
      return;
    }
  }
  faults_.push_back(fault);
}

// The returned pointer points into faults_ and stays valid only until addAbortFault next appends,
// since push_back may reallocate.
const SdoAbortFault *SdoServer::faultFor(std::uint16_t index, std::uint8_t subIndex) const {
  for (const SdoAbortFault &f : faults_) {
    if (f.index == index && f.subIndex == subIndex) return &f;
  }
  return nullptr;
}

// Clears only the mode, buffer and deadline; index_, subIndex_, toggle_, size_ and offset_ keep
// their values, and each initiate handler sets what its transfer uses.
void SdoServer::reset() {
  mode_ = Mode::kIdle;
  buffer_.clear();
  deadline_ = can::kNever;
}

// Always sends a full eight-byte frame; a shorter initializer such as {response} leaves the
// remaining bytes zero.
void SdoServer::respondRaw(const std::array<std::uint8_t, sdo::kFrameSize> &data) {
  can::CanFrame f;
  f.id = canopen::kSdoResponseBase + nodeId_;
  f.dlc = sdo::kFrameSize;
  f.data = data;
  send_(f);
}

// Echoes index_ and subIndex_, so callers set them first; value goes little-endian into bytes
// 4..7, for example an abort code or a segmented upload's size.
void SdoServer::respond(std::uint8_t command, std::uint32_t value) {
  respondRaw({command, canopen::indexLow(index_), canopen::indexHigh(index_), subIndex_,
              static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
              static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)});
}

// Sets index_ and subIndex_ so the abort frame names the entry, then drops the transfer; handlers
// write `return abort(...)` to stop at once.
void SdoServer::abort(std::uint16_t index, std::uint8_t subIndex, std::uint32_t code) {
  index_ = index;
  subIndex_ = subIndex;
  respond(sdo::kAbort, code);
  reset();
}

void SdoServer::onRequest(const can::CanFrame &frame, can::Micros now) {
  // A zero-length frame is ignored and gets no answer.
  if (frame.dlc == 0) return;
  // Bytes beyond a short frame's length count as zero.
  can::CanFrame f = frame;
  // With dlc 5, bytes 5..7 become 0, whatever the frame held there.
  std::fill(f.data.begin() + f.dlc, f.data.end(), std::uint8_t{0});
  switch (sdo::specifier(f.data[0])) {
    case sdo::kCcsInitiateDownload:
      initiateDownload(f, now);
      break;
    case sdo::kCcsDownloadSegment:
      downloadSegment(f, now);
      break;
    case sdo::kCcsInitiateUpload:
      initiateUpload(f, now);
      break;
    case sdo::kCcsUploadSegment:
      uploadSegment(f, now);
      break;
    case sdo::kAbort:
      reset();  // the client gave up: no answer
      break;
    default:  // block transfers and reserved specifiers
      // The abort names whatever index and sub bytes the request carried, padding zeros included.
      abort(indexOf(f), f.data[sdo::kSubIndexOffset], canopen::sdo_abort::kUnknownCommand);
      break;
  }
}

void SdoServer::initiateDownload(const can::CanFrame &f, can::Micros now) {
  reset();  // a new request replaces any transfer in progress
  const std::uint16_t index = indexOf(f);
  const std::uint8_t sub = f.data[sdo::kSubIndexOffset];
  // A fault with code 0 swallows the request: there is no answer and no transfer, so the client
  // times out.
  if (const SdoAbortFault *fault = faultFor(index, sub)) {
    if (fault->abortCode != 0) abort(index, sub, fault->abortCode);
    return;
  }
  const bool expedited = sdo::isExpedited(f.data[0]);
  const bool sizeIndicated = sdo::sizeIndicated(f.data[0]);
  if (expedited) {
    // The length comes from the command byte; when no size is indicated, an entry of 1 to
    // kExpeditedMax bytes supplies its own size instead.
    std::size_t length = sdo::expeditedDataSize(f.data[0]);
    if (const OdEntry *e = od_.entry(index, sub);
        !sizeIndicated && e != nullptr && e->size >= 1 && e->size <= sdo::kExpeditedMax) {
      length = e->size;  // size unspecified: take what the object holds
    }
    std::vector<std::uint8_t> value(f.data.begin() + sdo::kDataOffset,
                                    f.data.begin() + sdo::kDataOffset + length);
    // The dictionary's write does the checks; a nonzero code is sent back as the abort code.
    if (std::uint32_t code = od_.write(index, sub, value)) return abort(index, sub, code);
    index_ = index;
    subIndex_ = sub;
    respond(sdo::kScsInitiateDownload);
    return;
  }
  // Segmented: an indicated size is a 32-bit little-endian count in bytes 4..7, so 00 04 00 00
  // gives 1024; d[3] is widened before the 24-bit shift so a top byte of 0x80 or more stays out of
  // an int's sign bit.
  std::optional<std::size_t> size;
  if (sizeIndicated) {
    const std::uint8_t *d = f.data.data() + sdo::kDataOffset;
    size = static_cast<std::size_t>(d[0] | d[1] << 8 | d[2] << 16 |
                                    static_cast<std::uint32_t>(d[3]) << 24);
  }
  // checkDownload vets the entry and any announced size before anything is buffered; a size of
  // 1025 then fails the kMaxDownload limit.
  if (std::uint32_t code = od_.checkDownload(index, sub, size)) return abort(index, sub, code);
  if (size && *size > kMaxDownload) return abort(index, sub, canopen::sdo_abort::kOutOfMemory);
  mode_ = Mode::kDownload;
  index_ = index;
  subIndex_ = sub;
  toggle_ = 0;
  sizeIndicated_ = sizeIndicated;
  size_ = size.value_or(0);
  // The client must send its first segment before deadline_, which process enforces.
  deadline_ = now + kSegmentTimeout;
  respond(sdo::kScsInitiateDownload);
}

void SdoServer::downloadSegment(const can::CanFrame &f, can::Micros now) {
  // A segment arriving while no download is in progress aborts under the last index_ and subIndex_
  // seen.
  if (mode_ != Mode::kDownload)
    return abort(index_, subIndex_, canopen::sdo_abort::kUnknownCommand);
  // The toggle starts at 0 and alternates on each segment, so a repeated or skipped segment
  // mismatches.
  if (sdo::toggleOf(f.data[0]) != toggle_)
    return abort(index_, subIndex_, canopen::sdo_abort::kToggleBit);
  const std::size_t length = sdo::segmentSize(f.data[0]);
  const bool last = sdo::isLastSegment(f.data[0]);
  // Checked before appending, so buffer_ never grows past kMaxDownload.
  if (buffer_.size() + length > kMaxDownload) {
    return abort(index_, subIndex_, canopen::sdo_abort::kOutOfMemory);
  }
  buffer_.insert(buffer_.end(), f.data.begin() + 1, f.data.begin() + 1 + length);
  // With size 10 and segments of 7 and 7 bytes, the second segment aborts here.
  if (sizeIndicated_ && buffer_.size() > size_) {
    return abort(index_, subIndex_, canopen::sdo_abort::kLengthMismatch);
  }
  // Without an indicated size, stop as soon as the object cannot hold the data.
  if (od_.checkDownload(index_, subIndex_, buffer_.size()) == canopen::sdo_abort::kLengthTooHigh) {
    return abort(index_, subIndex_, canopen::sdo_abort::kLengthTooHigh);
  }
  // The answer carries the toggle of the segment it acknowledges; toggle_ then flips for the next
  // segment.
  const std::uint8_t response = sdo::kScsDownloadSegment | toggle_;
  toggle_ ^= sdo::kToggle;
  if (!last) {
    deadline_ = now + kSegmentTimeout;
    respondRaw({response});
    return;
  }
  // A short total shows only at the last segment: size 10 sent as 7 + 2 bytes aborts here.
  if (sizeIndicated_ && buffer_.size() != size_) {
    return abort(index_, subIndex_, canopen::sdo_abort::kLengthMismatch);
  }
  if (std::uint32_t code = od_.write(index_, subIndex_, buffer_)) {
    return abort(index_, subIndex_, code);
  }
  // response was computed before toggle_ flipped, so clearing state first does not change the
  // answer.
  reset();
  respondRaw({response});
}

void SdoServer::initiateUpload(const can::CanFrame &f, can::Micros now) {
  reset();
  const std::uint16_t index = indexOf(f);
  const std::uint8_t sub = f.data[sdo::kSubIndexOffset];
  // A fault with code 0 again leaves the request unanswered.
  if (const SdoAbortFault *fault = faultFor(index, sub)) {
    if (fault->abortCode != 0) abort(index, sub, fault->abortCode);
    return;
  }
  std::vector<std::uint8_t> value;
  if (std::uint32_t code = od_.read(index, sub, value)) return abort(index, sub, code);
  index_ = index;
  subIndex_ = sub;
  // A value of 1 to kExpeditedMax bytes goes expedited, with expeditedCommand encoding the count;
  // unused data bytes stay zero from the initializer.
  if (!value.empty() && value.size() <= sdo::kExpeditedMax) {
    std::array<std::uint8_t, sdo::kFrameSize> data{
        sdo::expeditedCommand(sdo::kScsInitiateUpload, value.size()), canopen::indexLow(index),
        canopen::indexHigh(index), sub};
    std::copy(value.begin(), value.end(), data.begin() + sdo::kDataOffset);
    respondRaw(data);
    return;
  }
  // Longer values and empty strings go segmented, with their size indicated.
  buffer_ = std::move(value);
  mode_ = Mode::kUpload;
  toggle_ = 0;
  offset_ = 0;
  deadline_ = now + kSegmentTimeout;
  // The announced size is buffer_.size(), which is 0 for an empty string; the client then pulls
  // the data with segment requests.
  respond(sdo::kScsInitiateUpload | sdo::kSizeIndicated,
          static_cast<std::uint32_t>(buffer_.size()));
}

void SdoServer::uploadSegment(const can::CanFrame &f, can::Micros now) {
  if (mode_ != Mode::kUpload) return abort(index_, subIndex_, canopen::sdo_abort::kUnknownCommand);
  if (sdo::toggleOf(f.data[0]) != toggle_)
    return abort(index_, subIndex_, canopen::sdo_abort::kToggleBit);
  // With 7-byte segments, a 10-byte value goes out as 7 then 3 bytes, the second marked last; an
  // empty buffer ends on the first request with no data.
  const std::size_t length = std::min<std::size_t>(sdo::kSegmentMax, buffer_.size() - offset_);
  const bool last = offset_ + length == buffer_.size();
  std::array<std::uint8_t, sdo::kFrameSize> data{};
  data[0] = sdo::segmentCommand(sdo::kScsUploadSegment, toggle_, length, last);
  std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(offset_), length, data.begin() + 1);
  offset_ += length;
  toggle_ ^= sdo::kToggle;
  // The last segment ends the transfer; otherwise the client gets a new deadline.
  if (last) {
    reset();
  } else {
    deadline_ = now + kSegmentTimeout;
  }
  respondRaw(data);
}

// Returns kNever when idle and the pending deadline before it; at or after the deadline, it sends
// a kTimeout abort.
can::Micros SdoServer::process(can::Micros now) {
  if (mode_ == Mode::kIdle) return can::kNever;
  if (now < deadline_) return deadline_;
  abort(index_, subIndex_, canopen::sdo_abort::kTimeout);
  return can::kNever;
}

}  // namespace hvx::devices
