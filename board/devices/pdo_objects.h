// PDO communication and mapping parameters (0x1400/0x1600 receive,
// 0x1800/0x1A00 transmit) with the checks of the CiA 301 PDO procedure.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "devices/object_dictionary.h"
#include "devices/slave_config.h"

namespace hvx::devices {

// Parameter slots per direction; those without a default mapping are free
// (invalid) so that a master can install its own PDOs there.
inline constexpr unsigned kPdoSlots = 8;

// Told that a transmit PDO's communication or mapping parameters were written.
using PdoChanged = std::function<void(unsigned slot)>;

// Defines all PDO parameter objects at their reset values, with the
// predefined CiA 401 mapping for the I/O the device has. A strict device
// (config.strict) makes a PDO valid only with something mapped (else abort
// 0x06090030, value range exceeded), keeps bit 30 of its transmit PDOs'
// COB-IDs set (a write that clears it is taken, the bit stays) and refuses
// the remote-request transmission types.
void definePdoObjects(ObjectDictionary &od, const SlaveConfig &config,
                      const PdoChanged &tpdoChanged = nullptr);

struct MappedObject {
  std::uint16_t index = 0;
  std::uint8_t subIndex = 0;
  std::uint8_t bits = 0;
};
MappedObject decodeMapping(std::uint32_t mapping);

// Entries 1..sub0 of a mapping parameter object.
std::vector<MappedObject> mappedObjects(const ObjectDictionary &od, std::uint16_t mappingIndex);

// Abort code for mapping `mapping` into a PDO of `direction`, 0 if it may.
std::uint32_t checkMappable(const ObjectDictionary &od, std::uint32_t mapping, Mappable direction);

}  // namespace hvx::devices
