/*
 * Computes digital and analogue input values from the number of whole periods elapsed since start,
 * and writes them into the dictionary each time a new step begins. Both the values and the next
 * wake-up time depend only on start_, the period and the time handed in, so the same sequence of
 * times gives the same inputs. start must be called before process for the steps to count from
 * power-on.
 */
#include "devices/input_pattern.h"

#include "canopen/objects.h"
#include "devices/device_objects.h"

namespace hvx::devices {

std::uint8_t walkingBit(std::uint8_t group, std::uint64_t step) {
  // Group 1 at step 0 shifts by 0 and gives 0x01; group 3 at step 7 shifts by (7 + 2) % 8 = 1 and
  // gives 0x02.
  return static_cast<std::uint8_t>(1u << ((step + group - 1) % 8));
}

std::uint16_t ramp(std::uint8_t channel, std::uint64_t step) {
  // Taking the product modulo 0x7FF1 keeps the result within 0..0x7FF0; channel 2 at step 3 gives
  // 3 * 0x100 * 2 = 0x600.
  return static_cast<std::uint16_t>((step * 0x100u * channel) % 0x7FF1u);
}

InputPattern::InputPattern(ObjectDictionary &od, const SlaveConfig &config)
    : od_(od),
      period_(static_cast<can::Micros>(config.inputChangeMs) * 1000),
      groups_(ioLayoutOf(config).digitalInputs),
      channels_(ioLayoutOf(config).analogInputs) {}

bool InputPattern::process(can::Micros now, can::Micros &next) {
  next = can::kNever;
  // A period of zero disables the pattern and leaves next at kNever.
  if (period_ == 0 || now < start_) return false;
  const auto step = static_cast<std::uint64_t>((now - start_) / period_);
  // With start 1000 and a period of 500000, a now of 1200000 gives step 2 and a next of 1501000.
  next = start_ + static_cast<can::Micros>(step + 1) * period_;
  // Step 0 equals the initial step_, so nothing is written before the first full period; further
  // calls within one period write nothing either.
  if (step == step_) return false;
  step_ = step;
  for (unsigned g = 1; g <= groups_; ++g) {
    od_.set(canopen::kDigitalInputs8, static_cast<std::uint8_t>(g),
            walkingBit(static_cast<std::uint8_t>(g), step));
  }
  for (unsigned c = 1; c <= channels_; ++c) {
    od_.set(canopen::kAnalogueInputs16, static_cast<std::uint8_t>(c),
            ramp(static_cast<std::uint8_t>(c), step));
  }
  return true;
}

}  // namespace hvx::devices
