// Object dictionary indices and sub-indices (CiA 301 communication area,
// CiA 401 generic I/O).
#pragma once

#include <cstdint>

namespace hvx::canopen {

// Communication profile area.
inline constexpr std::uint16_t kDeviceType = 0x1000;
inline constexpr std::uint16_t kErrorRegister = 0x1001;
inline constexpr std::uint16_t kSyncCobId = 0x1005;
inline constexpr std::uint16_t kCommunicationCyclePeriod = 0x1006;
inline constexpr std::uint16_t kDeviceName = 0x1008;
inline constexpr std::uint16_t kHardwareVersion = 0x1009;
inline constexpr std::uint16_t kSoftwareVersion = 0x100A;
inline constexpr std::uint16_t kGuardTime = 0x100C;
inline constexpr std::uint16_t kLifeTimeFactor = 0x100D;
inline constexpr std::uint16_t kEmcyCobId = 0x1014;
inline constexpr std::uint16_t kConsumerHeartbeatTime = 0x1016;
inline constexpr std::uint16_t kProducerHeartbeatTime = 0x1017;
inline constexpr std::uint16_t kIdentity = 0x1018;
inline constexpr std::uint8_t kIdentityVendorId = 1;
inline constexpr std::uint8_t kIdentityProductCode = 2;
inline constexpr std::uint8_t kIdentityRevision = 3;
inline constexpr std::uint8_t kIdentitySerial = 4;

// Device type (0x1000) of a CiA 401 device: the profile number in the low 16
// bits, the kinds of I/O it has as bits above.
inline constexpr std::uint32_t kProfileGenericIo = 401;
inline constexpr std::uint32_t kDeviceTypeDigitalInputs = 0x00010000;
inline constexpr std::uint32_t kDeviceTypeDigitalOutputs = 0x00020000;
inline constexpr std::uint32_t kDeviceTypeAnalogueInputs = 0x00040000;
inline constexpr std::uint32_t kDeviceTypeAnalogueOutputs = 0x00080000;

// Sub-index 0 of a record or array: its highest sub-index, or a mapping's count.
inline constexpr std::uint8_t kSubCount = 0;
// Sub-index 0 of a variable (0x1005, 0x100C, 0x1017, ...): its value.
inline constexpr std::uint8_t kSubValue = 0;
// The highest sub-index an object may have (0xFF is reserved).
inline constexpr std::uint8_t kMaxSubIndex = 0xFE;

// PDO parameters: communication 0x1400 (receive) / 0x1800 (transmit) + PDO
// number, mapping 0x200 above its communication record.
inline constexpr std::uint16_t kRpdoCommunication = 0x1400;
inline constexpr std::uint16_t kRpdoMapping = 0x1600;
inline constexpr std::uint16_t kTpdoCommunication = 0x1800;
inline constexpr std::uint16_t kTpdoMapping = 0x1A00;
inline constexpr std::uint16_t kPdoMappingOffset = 0x200;
inline constexpr std::uint16_t kMaxPdosPerDirection = 512;
inline constexpr std::uint8_t kPdoCobIdSub = 1;
inline constexpr std::uint8_t kPdoTransmissionTypeSub = 2;
inline constexpr std::uint8_t kPdoInhibitTimeSub = 3;  // transmit PDOs, 100 us units
inline constexpr std::uint8_t kPdoEventTimerSub = 5;   // ms
inline constexpr std::uint8_t kPdoSyncStartSub = 6;

constexpr bool isRpdoCommunication(std::uint16_t index) {
  return index >= kRpdoCommunication && index < kRpdoCommunication + kMaxPdosPerDirection;
}
constexpr bool isTpdoCommunication(std::uint16_t index) {
  return index >= kTpdoCommunication && index < kTpdoCommunication + kMaxPdosPerDirection;
}
constexpr std::uint16_t mappingOf(std::uint16_t communicationIndex) {
  return static_cast<std::uint16_t>(communicationIndex + kPdoMappingOffset);
}

// The areas of the object dictionary: communication profile, manufacturer
// specific, device profile.
inline constexpr std::uint16_t kCommunicationAreaFirst = 0x1000;
inline constexpr std::uint16_t kCommunicationAreaLast = 0x1FFF;
inline constexpr std::uint16_t kManufacturerAreaFirst = 0x2000;
inline constexpr std::uint16_t kManufacturerAreaLast = 0x5FFF;
inline constexpr std::uint16_t kProfileAreaFirst = 0x6000;
inline constexpr std::uint16_t kProfileAreaLast = 0x9FFF;

// CiA 401 generic I/O: the mappable I/O objects.
inline constexpr std::uint16_t kDigitalInputs8 = 0x6000;     // 8-bit input groups
inline constexpr std::uint16_t kDigitalOutputs8 = 0x6200;    // 8-bit output groups
inline constexpr std::uint16_t kAnalogueInputs16 = 0x6401;   // 16-bit inputs
inline constexpr std::uint16_t kAnalogueOutputs16 = 0x6411;  // 16-bit outputs

// The two bytes of an index as they stand in a frame, low first.
constexpr std::uint8_t indexLow(std::uint16_t index) {
  return static_cast<std::uint8_t>(index & 0xFF);
}
constexpr std::uint8_t indexHigh(std::uint16_t index) {
  return static_cast<std::uint8_t>(index >> 8);
}

}  // namespace hvx::canopen
