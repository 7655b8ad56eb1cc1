// The utility's former names of CANopen objects, now aliases of the shared
// vocabulary in canopen/; they remain for the utility files not yet moved to
// the canopen:: names.
#ifndef HVX_UTILITY_MODEL_CANOPEN_OBJECTS_H
#define HVX_UTILITY_MODEL_CANOPEN_OBJECTS_H

#include "canopen/objects.h"
#include "canopen/sdo.h"

namespace hvx {

inline constexpr auto kObjDeviceName = canopen::kDeviceName;
inline constexpr auto kObjGuardTime = canopen::kGuardTime;
inline constexpr auto kObjRxPdoCommunication = canopen::kRpdoCommunication;
inline constexpr auto kObjTxPdoCommunication = canopen::kTpdoCommunication;
inline constexpr auto kSubPdoTransmissionType = canopen::kPdoTransmissionTypeSub;
inline constexpr auto kSubPdoEventTimer = canopen::kPdoEventTimerSub;
inline constexpr auto kObjDigitalInputs = canopen::kDigitalInputs8;
inline constexpr auto kObjDigitalOutputs = canopen::kDigitalOutputs8;
inline constexpr auto kObjAnalogueInputs = canopen::kAnalogueInputs16;
inline constexpr auto kObjAnalogueOutputs = canopen::kAnalogueOutputs16;
inline constexpr auto kSdoAbortReply = canopen::sdo::kAbort;
using canopen::indexHigh;
using canopen::indexLow;

}  // namespace hvx

#endif
