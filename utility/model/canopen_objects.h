// CANopen object indexes and values the utility reads, maps and shows.
#ifndef HVX_UTILITY_MODEL_CANOPEN_OBJECTS_H
#define HVX_UTILITY_MODEL_CANOPEN_OBJECTS_H

#include <cstdint>

namespace hvx {

// Communication profile objects.
constexpr std::uint16_t kObjDeviceName = 0x1008;
constexpr std::uint16_t kObjGuardTime = 0x100C;
constexpr std::uint16_t kObjRxPdoCommunication = 0x1400;  // + PDO number
constexpr std::uint16_t kObjTxPdoCommunication = 0x1800;  // + PDO number
constexpr std::uint8_t kSubPdoTransmissionType = 2;
constexpr std::uint8_t kSubPdoEventTimer = 5;

// Device profile for generic I/O modules: the mappable I/O objects.
constexpr std::uint16_t kObjDigitalInputs = 0x6000;    // 8-bit input groups
constexpr std::uint16_t kObjDigitalOutputs = 0x6200;   // 8-bit output groups
constexpr std::uint16_t kObjAnalogueInputs = 0x6401;   // 16-bit inputs
constexpr std::uint16_t kObjAnalogueOutputs = 0x6411;  // 16-bit outputs

// First byte of an SDO reply that is an abort.
constexpr std::uint8_t kSdoAbortReply = 0x80;

constexpr std::uint8_t indexHigh(std::uint16_t index) {
  return index >> 8;
}
constexpr std::uint8_t indexLow(std::uint16_t index) {
  return index & 0xFF;
}

}  // namespace hvx

#endif
