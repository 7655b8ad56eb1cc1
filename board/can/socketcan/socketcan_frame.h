// Conversion between the board's CanFrame and the kernel's struct can_frame,
// and the reading of the kernel's error frames. Pure functions, no I/O.
#pragma once

#include <linux/can.h>

#include <optional>

#include "can/can_frame.h"
#include "can/can_station.h"

namespace hvx::can {

// A frame ready to be written to a CAN_RAW socket, or nothing when the frame
// cannot travel: an identifier wider than its format (11 or 29 bits) or a
// data length code above 8. Remote frames carry their length code and no data.
std::optional<struct can_frame> toSocketCan(const CanFrame &frame);

// A data or remote frame read from a CAN_RAW socket, or nothing for an error
// frame. A length above 8 (never sent by a classic CAN driver) is clamped to 8;
// bytes beyond the length and the data of a remote frame read as zero.
std::optional<CanFrame> fromSocketCan(const struct can_frame &frame);

// The bus state an error frame reports, or nothing when it reports no change
// of state (lost arbitration, protocol errors, warning levels, ...).
// Bus off wins over error passive; "restarted" and "back to error active"
// return to kErrorActive.
std::optional<BusState> busStateFromErrorFrame(const struct can_frame &frame);

}  // namespace hvx::can
