// A bus of one for a station under fuzzing: a link that takes every frame
// and counts it, and a clock that the input moves.
#pragma once

#include <cstdint>

#include "can/can_station.h"
#include "fuzz_input.h"

namespace hvx::fuzz {

class CountingLink : public can::CanLink {
 public:
  bool transmit(const can::CanFrame &frame) override {
    if (frame.dlc > 8) __builtin_trap();  // a station never builds such a frame
    ++sent;
    return true;
  }
  void setBitRate(std::uint32_t) override {}
  can::BusState state() const override { return can::BusState::kErrorActive; }
  std::uint64_t sent = 0;
};

// A frame as the input gives it: flags, identifier, length code 0..8, data.
// With flag 4 a standard identifier keeps its function code and is addressed
// to `node`, so that most frames reach the station under test.
inline can::CanFrame frameFrom(Input &in, std::uint8_t node = 0) {
  can::CanFrame f;
  const auto flags = in.ConsumeIntegral<std::uint8_t>();
  f.extended = (flags & 1) != 0;
  f.rtr = (flags & 2) != 0;
  f.id = in.ConsumeIntegral<std::uint32_t>() & (f.extended ? 0x1FFFFFFFu : 0x7FFu);
  if ((flags & 4) != 0 && !f.extended && node != 0) f.id = (f.id & 0x780u) | node;
  f.dlc = in.ConsumeIntegralInRange<std::uint8_t>(0, 8);
  if (!f.rtr) {
    for (std::uint8_t i = 0; i < f.dlc; ++i)
      f.data[i] = in.ConsumeIntegral<std::uint8_t>();
  }
  return f;
}

// Moves the clock by up to 6.5 s (in steps of 100 us) and runs the station's
// timers that fall due on the way, as the board's loop would.
inline can::Micros advance(Input &in, can::CanStation &station, can::Micros now) {
  const can::Micros until = now + can::Micros{in.ConsumeIntegral<std::uint16_t>()} * 100;
  for (int rounds = 0; rounds < 10'000 && now < until; ++rounds) {
    const can::Micros next = station.process(now);
    now = next > now ? (next < until ? next : until) : now + 100;
  }
  station.process(until);
  return until;
}

}  // namespace hvx::fuzz
