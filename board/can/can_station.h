// A station on a CAN bus (the master firmware, a simulated slave, a
// socketcand client) and the link through which it transmits.
//
// Thread contract: every call on a station and on its link happens on the
// thread that runs the station's bus (the board's loop thread). A station
// never reads a clock; it is handed the current time.
#pragma once

#include <cstdint>

#include "can_frame.h"
#include "core/clock.h"

namespace hvx::can {

// State of the bus as the station's controller sees it.
enum class BusState : std::uint8_t {
  kErrorActive = 0,  // normal operation
  kErrorPassive = 1,
  kBusOff = 2,
  kNoInterface = 3,  // the port's interface is missing or down
};

// What a station transmits through; given to it when it is attached.
class CanLink {
 public:
  virtual ~CanLink() = default;
  // Queues a frame for transmission. Returns false when the port cannot take
  // it (bus off, interface missing, queue full); the frame is then dropped.
  virtual bool transmit(const CanFrame &frame) = 0;
  // Sets the bit rate the frames are timed at (bits per second).
  virtual void setBitRate(std::uint32_t bitsPerSecond) = 0;
  virtual BusState state() const = 0;
};

class CanStation : public core::Scheduled {
 public:
  // Called once when the station joins a bus, before any other call; the link
  // stays valid until the station is detached.
  virtual void attach(CanLink *link) { link_ = link; }
  virtual void detach() { link_ = nullptr; }

  // A frame that another station sent has been received at time `now`
  // (the end of the frame on the bus). Own frames are not echoed.
  virtual void onFrame(const CanFrame &frame, Micros now) = 0;

  // Does the work that is due at `now` (timers, cyclic transmissions) and
  // returns the time at which it wants to be called next, or kNever.
  // May be called earlier than asked; must then do nothing that is not due.
  Micros process(Micros now) override = 0;

 protected:
  // Transmits through the link; false when detached or refused.
  bool transmit(const CanFrame &frame) { return link_ != nullptr && link_->transmit(frame); }
  CanLink *link() const { return link_; }

 private:
  CanLink *link_ = nullptr;
};

}  // namespace hvx::can
