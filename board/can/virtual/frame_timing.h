// How long a frame occupies the bus: the bits of a classic CAN data or remote
// frame including stuff bits, the intermission and the end of frame.
#pragma once

#include <cstdint>

#include "can/can_frame.h"

namespace hvx::can {

// Bits on the wire for `frame`: the frame itself with the stuff bits it needs
// (computed from its actual bit pattern, CRC included) plus the 3-bit
// intermission that separates it from the next frame.
int frameBits(const CanFrame &frame);

// Same without stuff bits: 47 + 8 * dlc (standard) or 67 + 8 * dlc (extended).
int frameBitsUnstuffed(const CanFrame &frame);

// Duration in microseconds at `bitsPerSecond` (rounded up); 0 if the rate is 0.
Micros frameDuration(const CanFrame &frame, std::uint32_t bitsPerSecond);

}  // namespace hvx::can
