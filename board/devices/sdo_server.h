// The device's SDO server: expedited and segmented upload and download on
// 0x600 + id (requests) and 0x580 + id (responses).
//
// Thread contract: owned by one device; used on its bus thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "can/can_frame.h"
#include "canopen/sdo.h"
#include "devices/frame_sender.h"
#include "devices/object_dictionary.h"
#include "devices/slave_config.h"

namespace hvx::devices {

class SdoServer {
 public:
  // A segmented transfer whose client stays silent this long is aborted.
  static constexpr can::Micros kSegmentTimeout = 1'000'000;
  // Largest segmented download buffered.
  static constexpr std::size_t kMaxDownload = 1024;

  SdoServer(ObjectDictionary &od, std::uint8_t nodeId, FrameSender send);

  // Requests for (index, sub) are answered with the fault's abort code; a
  // code of 0 leaves them unanswered, as a stalled server would. A second
  // fault for the same entry replaces the first.
  void addAbortFault(const SdoAbortFault &fault);

  // A request frame on 0x600 + id.
  void onRequest(const can::CanFrame &frame, can::Micros now);
  // Aborts a stalled segmented transfer; returns when to be called next.
  can::Micros process(can::Micros now);
  // Abandons a transfer in progress without a frame (NMT reset, stop).
  void reset();

 private:
  enum class Mode : std::uint8_t { kIdle, kDownload, kUpload };

  void initiateDownload(const can::CanFrame &frame, can::Micros now);
  void downloadSegment(const can::CanFrame &frame, can::Micros now);
  void initiateUpload(const can::CanFrame &frame, can::Micros now);
  void uploadSegment(const can::CanFrame &frame, can::Micros now);
  const SdoAbortFault *faultFor(std::uint16_t index, std::uint8_t subIndex) const;
  void respond(std::uint8_t command, std::uint32_t value = 0);
  void respondRaw(const std::array<std::uint8_t, canopen::sdo::kFrameSize> &data);
  void abort(std::uint16_t index, std::uint8_t subIndex, std::uint32_t code);

  ObjectDictionary &od_;
  std::uint8_t nodeId_;
  FrameSender send_;
  std::vector<SdoAbortFault> faults_;

  Mode mode_ = Mode::kIdle;
  std::uint16_t index_ = 0;
  std::uint8_t subIndex_ = 0;
  std::uint8_t toggle_ = 0;
  bool sizeIndicated_ = false;
  std::size_t size_ = 0;
  std::size_t offset_ = 0;
  std::vector<std::uint8_t> buffer_;
  can::Micros deadline_ = can::kNever;
};

}  // namespace hvx::devices
