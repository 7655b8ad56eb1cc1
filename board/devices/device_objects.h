// The standard objects of a simulated CiA 401 I/O device, built from its
// configuration: communication profile area, identity and the I/O objects.
#pragma once

#include <cstdint>

#include "canopen/objects.h"
#include "devices/object_dictionary.h"
#include "devices/slave_config.h"

namespace hvx::devices {

// Manufacturer object, write-only: writing an error code produces that EMCY
// (0x0000: error reset). Lets a master provoke an EMCY without test hooks.
inline constexpr std::uint16_t kRaiseEmergency = canopen::kManufacturerAreaFirst;
// Manufacturer object, read-write text of up to 255 bytes, empty after reset:
// a place for segmented downloads.
inline constexpr std::uint16_t kUserText = canopen::kManufacturerAreaFirst + 1;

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
