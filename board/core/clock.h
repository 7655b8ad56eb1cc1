// Time on a board's CAN side, and what the board's event loop schedules.
#pragma once

#include <cstdint>

namespace hvx::core {

// Microseconds since the board's clock started. Protocol code never reads a
// clock: it is handed the current time.
using Micros = std::int64_t;
inline constexpr Micros kNever = INT64_MAX;

// Something the event loop calls when it asks to be called (a station on the
// board's bus): does the work due at `now` and returns when it wants to be
// called next, or kNever. May be called earlier than asked; must then do
// nothing that is not due.
class Scheduled {
 public:
  virtual ~Scheduled() = default;
  virtual Micros process(Micros now) = 0;
};

}  // namespace hvx::core
