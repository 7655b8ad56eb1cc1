// The devices' former name of the SDO abort codes in canopen/abort_codes.h;
// it remains for the device files not yet moved to canopen::sdo_abort.
#pragma once

#include "canopen/abort_codes.h"

namespace hvx::devices {

namespace sdo_abort = canopen::sdo_abort;

}  // namespace hvx::devices
