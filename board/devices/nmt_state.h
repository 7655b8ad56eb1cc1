// The NMT state of a simulated device, as its boot-up and guarding replies
// carry it.
#pragma once

#include <cstdint>

#include "canopen/nmt.h"

namespace hvx::devices {

enum class NmtState : std::uint8_t {
  kInitialising = canopen::kStateBootUp,
  kStopped = canopen::kStateStopped,
  kOperational = canopen::kStateOperational,
  kPreOperational = canopen::kStatePreOperational,
};

}  // namespace hvx::devices
