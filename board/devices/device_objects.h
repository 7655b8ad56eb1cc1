// The standard objects of a simulated CiA 401 I/O device, built from its
// configuration: communication profile area, identity and the I/O objects.
#pragma once

#include <cstdint>

#include "devices/object_dictionary.h"
#include "devices/slave_config.h"

namespace hvx::devices {

inline constexpr std::uint16_t kDeviceType = 0x1000;
inline constexpr std::uint16_t kErrorRegister = 0x1001;
inline constexpr std::uint16_t kSyncCobId = 0x1005;
inline constexpr std::uint16_t kDeviceName = 0x1008;
inline constexpr std::uint16_t kHardwareVersion = 0x1009;
inline constexpr std::uint16_t kSoftwareVersion = 0x100A;
inline constexpr std::uint16_t kGuardTime = 0x100C;
inline constexpr std::uint16_t kLifeTimeFactor = 0x100D;
inline constexpr std::uint16_t kEmcyCobId = 0x1014;
inline constexpr std::uint16_t kHeartbeatTime = 0x1017;
inline constexpr std::uint16_t kIdentity = 0x1018;
// Manufacturer object, write-only: writing an error code produces that EMCY
// (0x0000: error reset). Lets a master provoke an EMCY without test hooks.
inline constexpr std::uint16_t kRaiseEmergency = 0x2000;
// Manufacturer object, read-write text of up to 255 bytes, empty after reset:
// a place for segmented downloads.
inline constexpr std::uint16_t kUserText = 0x2001;
inline constexpr std::uint16_t kDigitalInputs = 0x6000;
inline constexpr std::uint16_t kDigitalOutputs = 0x6200;
inline constexpr std::uint16_t kAnalogInputs = 0x6401;
inline constexpr std::uint16_t kAnalogOutputs = 0x6411;

// The I/O a device really has: the counts of its configuration, limited to
// what its kind provides.
struct IoLayout {
  std::uint8_t digitalInputs = 0;   // 8-bit groups
  std::uint8_t digitalOutputs = 0;  // 8-bit groups
  std::uint8_t analogInputs = 0;    // 16-bit channels
  std::uint8_t analogOutputs = 0;   // 16-bit channels
};
IoLayout ioLayoutOf(const SlaveConfig &config);

// Vendor id of the identity object. The product code is the kind (1 digital,
// 2 analogue, 3 mixed) << 28 | DI groups << 21 | DO groups << 14 | AI << 7 | AO.
inline constexpr std::uint32_t kVendorId = 0x00485658;

// 0x1000..0x1FFF except the PDO parameters, at their reset values, with the
// checks of their writable entries.
void defineCommunicationObjects(ObjectDictionary &od, const SlaveConfig &config);
// 0x2000..0x9FFF at their power-on values (outputs 0).
void defineApplicationObjects(ObjectDictionary &od, const SlaveConfig &config);

}  // namespace hvx::devices
