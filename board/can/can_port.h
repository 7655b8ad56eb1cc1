// A board's CAN port: the bus that the board's firmware is attached to. The
// built-in virtual bus and a Linux SocketCAN interface are both ports.
#pragma once

#include "can_station.h"

namespace hvx::can {

class CanPort {
 public:
  virtual ~CanPort() = default;
  // Attaches or detaches a station; loop thread only. A station attached to a
  // port receives every frame on the bus except its own, and transmits through
  // the link it is given.
  virtual void attach(CanStation *station) = 0;
  virtual void detach(CanStation *station) = 0;
  virtual BusState state() const = 0;
};

}  // namespace hvx::can
