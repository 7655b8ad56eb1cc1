// The frame sender every protocol machine of a device transmits through.
#pragma once

#include <cstdint>
#include <functional>

#include "can/can_frame.h"
#include "canopen/cob_ids.h"

namespace hvx::devices {

// The devices' former names of the shared vocabulary; they remain for the
// device files not yet moved to the canopen:: names.
using canopen::isRestrictedCanId;
using canopen::kCobIdExtended;
using canopen::kCobIdInvalid;
using canopen::kCobIdMask;
using canopen::kCobIdNoRtr;
using canopen::kDefaultSyncCobId;
using canopen::kEmcyBase;
using canopen::kNmtCobId;
using canopen::kNmtErrorControlBase;
using canopen::kSdoRequestBase;
using canopen::kSdoResponseBase;

// Transmits one frame; false when the frame was not taken.
using FrameSender = std::function<bool(const can::CanFrame &)>;

}  // namespace hvx::devices
