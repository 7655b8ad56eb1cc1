// Inputs that change over time, so that a simulated network shows traffic:
// every `inputChangeMs` the digital groups walk a bit and the analogue
// channels step along a ramp. Driven by the time handed in, so a run is
// repeatable.
#pragma once

#include <cstdint>

#include "can/can_frame.h"
#include "devices/object_dictionary.h"
#include "devices/slave_config.h"

namespace hvx::devices {

// Value of digital group `group` (1-based) at step `step`: one bit set,
// walking upwards, each group one position ahead of the previous one.
std::uint8_t walkingBit(std::uint8_t group, std::uint64_t step);
// Value of analogue channel `channel` (1-based) at step `step`: a sawtooth over
// 0..0x7FF0 whose slope grows with the channel number.
std::uint16_t ramp(std::uint8_t channel, std::uint64_t step);

class InputPattern {
 public:
  InputPattern(ObjectDictionary &od, const SlaveConfig &config);

  // Steps count from `start` (power-on).
  void start(can::Micros start) { start_ = start; }
  // Writes the inputs of the step due at `now` if it is a new one; returns
  // true when it did. `next` is set to the time of the following step.
  bool process(can::Micros now, can::Micros &next);

 private:
  ObjectDictionary &od_;
  can::Micros period_;
  std::uint8_t groups_;
  std::uint8_t channels_;
  can::Micros start_ = 0;
  std::uint64_t step_ = 0;  // last step applied; step 0 leaves the inputs at rest
};

}  // namespace hvx::devices
