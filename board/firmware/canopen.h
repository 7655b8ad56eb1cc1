// The firmware's former CANopen names, now aliases of the shared vocabulary in
// canopen/. They remain for the firmware files not yet moved to those names.
#pragma once

#include "canopen/cob_ids.h"
#include "canopen/emcy.h"
#include "canopen/nmt.h"
#include "canopen/objects.h"
#include "canopen/sdo.h"

namespace hvx::firmware::canopen {

using namespace hvx::canopen;

inline constexpr auto kEmcyCobIdBase = hvx::canopen::kEmcyBase;
inline constexpr auto kSyncCobIdObject = hvx::canopen::kSyncCobId;
inline constexpr auto kEmcyCobIdObject = hvx::canopen::kEmcyCobId;
inline constexpr auto kPdoTxTypeSub = hvx::canopen::kPdoTransmissionTypeSub;
inline constexpr auto kPdoRtrAndFrameBits = hvx::canopen::kCobIdDeviceBits;
inline constexpr auto kSdoInitiateUpload = hvx::canopen::sdo::kCcsInitiateUpload;
inline constexpr auto kSdoAbort = hvx::canopen::sdo::kAbort;
inline constexpr auto kEmcyLifeGuardError = hvx::canopen::emcy::kLifeGuard;

}  // namespace hvx::firmware::canopen
