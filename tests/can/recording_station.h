// A station that records the frames it receives, for the CAN port tests.
// Frames are recorded on the loop thread and read from the test thread.
#pragma once

#include <mutex>
#include <vector>

#include "can/can_station.h"

namespace hvx::can::test {

class RecordingStation : public CanStation {
 public:
  void onFrame(const CanFrame &frame, Micros now) override {
    std::lock_guard lock(mutex_);
    frames_.push_back(frame);
    times_.push_back(now);
  }
  Micros process(Micros) override { return kNever; }

  // Loop thread.
  bool send(const CanFrame &frame) { return transmit(frame); }
  CanLink *currentLink() const { return link(); }

  // Any thread.
  std::vector<CanFrame> frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return frames_.size();
  }
  // The time each frame was handed over with.
  std::vector<Micros> times() const {
    std::lock_guard lock(mutex_);
    return times_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<CanFrame> frames_;
  std::vector<Micros> times_;
};

// A link that records what its station transmits and can refuse it.
class RecordingLink : public CanLink {
 public:
  bool transmit(const CanFrame &frame) override {
    std::lock_guard lock(mutex_);
    if (refuse_) return false;
    frames_.push_back(frame);
    return true;
  }
  void setBitRate(std::uint32_t) override {}
  BusState state() const override { return BusState::kErrorActive; }

  void setRefuse(bool refuse) {
    std::lock_guard lock(mutex_);
    refuse_ = refuse;
  }
  std::vector<CanFrame> frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return frames_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<CanFrame> frames_;
  bool refuse_ = false;
};

}  // namespace hvx::can::test
