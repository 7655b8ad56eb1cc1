// The frame sender every protocol machine of a device transmits through.
#pragma once

#include <functional>

#include "can/can_frame.h"

namespace hvx::devices {

// Transmits one frame; false when the frame was not taken.
using FrameSender = std::function<bool(const can::CanFrame &)>;

}  // namespace hvx::devices
