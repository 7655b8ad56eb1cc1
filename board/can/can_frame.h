// One classic CAN frame, as it travels on every kind of CAN port.
#pragma once

#include <array>
#include <cstdint>

#include "core/clock.h"

namespace hvx::can {

using core::kNever;
using core::Micros;

struct CanFrame {
  std::uint32_t id = 0;  // 11-bit (standard) or 29-bit (extended) identifier
  bool extended = false;
  bool rtr = false;      // remote transmission request: no data bytes travel
  std::uint8_t dlc = 0;  // data length code, 0..8
  std::array<std::uint8_t, 8> data{};

  friend bool operator==(const CanFrame &, const CanFrame &) = default;
};

// Helpers for building frames in protocol code and tests.
inline CanFrame makeFrame(std::uint32_t id, std::initializer_list<std::uint8_t> bytes) {
  CanFrame f;
  f.id = id;
  for (std::uint8_t b : bytes) {
    if (f.dlc == 8) break;
    f.data[f.dlc++] = b;
  }
  return f;
}

inline CanFrame makeRemoteFrame(std::uint32_t id, std::uint8_t dlc = 0) {
  CanFrame f;
  f.id = id;
  f.rtr = true;
  f.dlc = dlc > 8 ? 8 : dlc;
  return f;
}

}  // namespace hvx::can
