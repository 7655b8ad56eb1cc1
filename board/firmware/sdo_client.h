// CiA 301 SDO client: expedited and segmented upload and download to one
// server at a time, with abort handling and a response time-out.
//
// Thread contract: loop thread only; time is passed in.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "can/can_frame.h"
#include "canopen/sdo.h"

namespace hvx::firmware {

// The eight bytes of an SDO frame.
using SdoFrame = std::array<std::uint8_t, ::hvx::canopen::sdo::kFrameSize>;

using can::CanFrame;
using can::Micros;

struct SdoResult {
  enum class Outcome : std::uint8_t {
    kDone,      // transfer completed
    kAborted,   // the server aborted, or the client aborted a protocol error
    kTimedOut,  // no response in time; the client sent an abort
    kTooLong,   // the uploaded value exceeded the limit; the client sent an abort
    kSendFailed,
  };
  Outcome outcome = Outcome::kDone;
  std::uint32_t abortCode = 0;
  std::vector<std::uint8_t> data;  // uploaded value
  SdoFrame response{};             // initiate response or abort frame of the server
  bool expedited = false;          // upload answered in one frame
};

class SdoClient {
 public:
  using Send = std::function<bool(const CanFrame &)>;
  using Callback = std::function<void(const SdoResult &)>;

  SdoClient(Send send, Micros timeout, std::size_t maxUpload)
      : send_(std::move(send)), timeout_(timeout), maxUpload_(maxUpload) {}

  bool busy() const { return state_ != State::kIdle; }
  void setTimeout(Micros timeout) { timeout_ = timeout; }

  // Starts a transfer; the callback runs once when it ends. Only one at a time.
  void upload(std::uint8_t node, std::uint16_t index, std::uint8_t subIndex, Micros now,
              Callback done);
  void download(std::uint8_t node, std::uint16_t index, std::uint8_t subIndex,
                std::vector<std::uint8_t> data, Micros now, Callback done);
  // Sends an abort request to a server; ends a transfer to that node without callback.
  void sendAbort(std::uint8_t node, std::uint16_t index, std::uint8_t subIndex, std::uint32_t code);
  // Drops the running transfer without callback.
  void cancel() { state_ = State::kIdle; }

  // Returns true when the frame was the awaited server response.
  bool onFrame(const CanFrame &frame, Micros now);
  Micros process(Micros now);

 private:
  enum class State : std::uint8_t {
    kIdle,
    kUploadInit,
    kUploadSegment,
    kDownloadInit,
    kDownloadSegment
  };

  bool sendRequest(const SdoFrame &bytes, Micros now);
  void sendNextSegment(Micros now);
  void finish(SdoResult result);
  void abortTransfer(std::uint32_t code, SdoResult::Outcome outcome);
  void onUploadResponse(const SdoFrame &b, Micros now);
  void onDownloadResponse(const SdoFrame &b, Micros now);

  Send send_;
  Micros timeout_;
  std::size_t maxUpload_;
  State state_ = State::kIdle;
  std::uint8_t node_ = 0;
  std::uint16_t index_ = 0;
  std::uint8_t subIndex_ = 0;
  bool toggle_ = false;
  Micros deadline_ = can::kNever;
  std::vector<std::uint8_t> buffer_;  // download data or upload data so far
  std::size_t offset_ = 0;            // download: bytes sent
  SdoResult result_;
  Callback done_;
};

}  // namespace hvx::firmware
