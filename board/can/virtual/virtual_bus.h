// The built-in CAN bus of a software board: in-process, one per board.
//
// Each frame a station transmits reaches every other attached station. With
// bit timing on, a frame occupies the bus for its bit time (stuff bits
// included) at the rate set through CanLink::setBitRate, and when several
// stations have frames pending the lowest identifier wins arbitration. With
// instant timing frames take no bus time, for tests.
//
// Thread contract: loop thread only (the EventLoop given at construction).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "can/can_port.h"
#include "core/event_loop.h"

namespace hvx::can {

enum class BusTiming : std::uint8_t {
  kReal,     // frames take their bit time at the bus's bit rate
  kInstant,  // frames are delivered at once
};

class VirtualBus : public CanPort {
 public:
  // Frames each station may have waiting for the bus; more are refused.
  static constexpr std::size_t kMaxPendingPerStation = 4096;
  static constexpr std::uint32_t kDefaultBitRate = 125'000;

  VirtualBus(core::EventLoop &loop, BusTiming timing);
  ~VirtualBus() override;

  void attach(CanStation *station) override;
  void detach(CanStation *station) override;
  BusState state() const override { return BusState::kErrorActive; }

  BusTiming timing() const { return timing_; }
  std::uint32_t bitRate() const { return bitRate_; }
  std::uint64_t framesDelivered() const { return framesDelivered_; }

 private:
  class Link;
  friend class Link;

  bool enqueue(Link *link, const CanFrame &frame);
  void startNext(Micros earliest);
  void deliver(CanFrame frame, CanStation *sender, Micros at);

  core::EventLoop &loop_;
  BusTiming timing_;
  std::uint32_t bitRate_ = kDefaultBitRate;
  std::vector<std::unique_ptr<Link>> links_;
  bool busy_ = false;
  Micros freeAt_ = 0;  // end of the last frame on the bus
  std::uint64_t framesDelivered_ = 0;
  std::shared_ptr<bool> alive_;  // lets pending deliveries notice the bus is gone
};

}  // namespace hvx::can
