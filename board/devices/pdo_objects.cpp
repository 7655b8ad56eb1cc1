#include "devices/pdo_objects.h"

#include "canopen/objects.h"

#include "devices/cob_ids.h"
#include "devices/device_objects.h"
#include "devices/sdo_abort_codes.h"

namespace hvx::devices {

using canopen::kPdoMappingOffset;

MappedObject decodeMapping(std::uint32_t mapping) {
  MappedObject m;
  m.index = static_cast<std::uint16_t>(mapping >> 16);
  m.subIndex = static_cast<std::uint8_t>(mapping >> 8);
  m.bits = static_cast<std::uint8_t>(mapping);
  return m;
}

std::vector<MappedObject> mappedObjects(const ObjectDictionary &od, std::uint16_t mappingIndex) {
  std::vector<MappedObject> result;
  const std::uint32_t count = od.get(mappingIndex, 0);
  for (std::uint32_t i = 1; i <= count && i <= kMaxMappedEntries; ++i) {
    result.push_back(decodeMapping(od.get(mappingIndex, static_cast<std::uint8_t>(i))));
  }
  return result;
}

std::uint32_t checkMappable(const ObjectDictionary &od, std::uint32_t mapping, Mappable direction) {
  const MappedObject m = decodeMapping(mapping);
  if (!od.hasObject(m.index)) return sdo_abort::kNoObject;
  const OdEntry *e = od.entry(m.index, m.subIndex);
  if (e == nullptr) return sdo_abort::kNoSubIndex;
  if (e->mappable != direction || e->size == 0) return sdo_abort::kNotMappable;
  if (m.bits != e->size * 8) return sdo_abort::kNotMappable;
  return 0;
}

namespace {

bool isValid(const ObjectDictionary &od, std::uint16_t communication) {
  return !(od.get(communication, kPdoCobId) & kCobIdInvalid);
}

// Two valid PDOs of one direction on one identifier would collide on the bus
// (transmit) or be ambiguous (receive).
bool usedByAnother(const ObjectDictionary &od, std::uint16_t index, bool transmit,
                   std::uint32_t cobId) {
  const std::uint16_t first = transmit ? kTpdoCommunication : kRpdoCommunication;
  for (unsigned slot = 0; slot < kPdoSlots; ++slot) {
    const auto other = static_cast<std::uint16_t>(first + slot);
    if (other == index) continue;
    const std::uint32_t v = od.get(other, kPdoCobId);
    if (!(v & kCobIdInvalid) && (v & kCobIdMask) == cobId) return true;
  }
  return false;
}

// The bits of sub-index 1 a device holds fixed whatever is written: a strict
// device serves no remote requests, so its transmit PDOs keep bit 30 set.
std::uint32_t fixedCobIdBits(bool strict, bool transmit) {
  return strict && transmit ? kCobIdNoRtr : 0;
}

std::uint32_t checkCommunication(const ObjectDictionary &od, std::uint16_t index, bool transmit,
                                 bool strict, std::uint8_t sub, std::uint32_t value) {
  switch (sub) {
    case kPdoCobId: {
      if (value & (kCobIdExtended | 0x1FFFF800u)) return sdo_abort::kValueRange;
      value |= fixedCobIdBits(strict, transmit);
      const std::uint32_t old = od.get(index, kPdoCobId);
      const bool wasValid = !(old & kCobIdInvalid);
      const bool willBeValid = !(value & kCobIdInvalid);
      // A valid PDO keeps its identifier; it changes only through the invalid state.
      if (wasValid && willBeValid && value != old) return sdo_abort::kValueRange;
      if (willBeValid && isRestrictedCanId(value & kCobIdMask)) return sdo_abort::kValueRange;
      if (willBeValid && usedByAnother(od, index, transmit, value & kCobIdMask)) {
        return sdo_abort::kIncompatible;
      }
      // A strict device makes a PDO valid only with something mapped.
      const auto mapping = static_cast<std::uint16_t>(index + kPdoMappingOffset);
      if (strict && willBeValid && od.get(mapping, 0) == 0) return sdo_abort::kValueRange;
      return 0;
    }
    case kPdoTransmissionType:
      if (value > kTxSyncCyclicMax && value < kTxRtrSync) return sdo_abort::kValueRange;
      // Remote-request types exist for transmit PDOs only, and not at all
      // on a device that serves no remote requests.
      if ((!transmit || strict) && (value == kTxRtrSync || value == kTxRtrEvent)) {
        return sdo_abort::kValueRange;
      }
      return 0;
    case kPdoInhibitTime:
      return isValid(od, index) ? sdo_abort::kDeviceState : 0;
    default:
      return 0;
  }
}

std::uint32_t checkMappingWrite(const ObjectDictionary &od, std::uint16_t index, bool transmit,
                                std::uint8_t sub, std::uint32_t value) {
  const std::uint16_t communication = static_cast<std::uint16_t>(index - kPdoMappingOffset);
  // The mapping of a valid PDO is fixed: invalidate it first.
  if (isValid(od, communication)) return sdo_abort::kDeviceState;
  const Mappable direction = transmit ? Mappable::kTransmit : Mappable::kReceive;
  if (sub != 0) {
    // Entries change only while the mapping is disabled (sub-index 0 = 0).
    if (od.get(index, 0) != 0) return sdo_abort::kDeviceState;
    return value == 0 ? 0 : checkMappable(od, value, direction);
  }
  if (value > kMaxMappedEntries) return sdo_abort::kValueRange;
  unsigned bits = 0;
  for (std::uint32_t i = 1; i <= value; ++i) {
    const std::uint32_t mapping = od.get(index, static_cast<std::uint8_t>(i));
    if (mapping == 0) return sdo_abort::kNotMappable;
    if (std::uint32_t code = checkMappable(od, mapping, direction)) return code;
    bits += decodeMapping(mapping).bits;
  }
  return bits > kMaxPdoBits ? sdo_abort::kMappingTooLong : 0;
}

struct PdoDefault {
  std::uint32_t cobId = kCobIdInvalid;
  std::vector<std::uint32_t> mapping;
};

std::uint32_t mappingValue(std::uint16_t index, unsigned sub, unsigned bits) {
  return static_cast<std::uint32_t>(index) << 16 | sub << 8 | bits;
}

// Predefined CiA 401 PDOs: number 1 the digital groups (up to 8), numbers
// 2..4 the analogue channels 1-4, 5-8 and 9-12. A slot whose objects the
// device lacks keeps its predefined identifier but is invalid.
PdoDefault predefined(unsigned slot, std::uint8_t nodeId, std::uint8_t groups,
                      std::uint8_t channels, std::uint16_t digital, std::uint16_t analog,
                      std::uint32_t base) {
  PdoDefault d;
  if (slot >= 4) return d;
  d.cobId = base + 0x100 * slot + nodeId;
  if (slot == 0) {
    for (unsigned g = 1; g <= groups && g <= 8; ++g)
      d.mapping.push_back(mappingValue(digital, g, 8));
  } else {
    for (unsigned c = 4 * (slot - 1) + 1; c <= channels && c <= 4 * slot; ++c) {
      d.mapping.push_back(mappingValue(analog, c, 16));
    }
  }
  if (d.mapping.empty()) d.cobId |= kCobIdInvalid;
  return d;
}

void defineSlot(ObjectDictionary &od, bool transmit, bool strict, unsigned slot,
                const PdoDefault &d, std::uint8_t txType, std::uint16_t eventTimer,
                const PdoChanged &changed) {
  const auto communication =
      static_cast<std::uint16_t>((transmit ? kTpdoCommunication : kRpdoCommunication) + slot);
  const auto mapping = static_cast<std::uint16_t>(communication + kPdoMappingOffset);
  const std::uint32_t fixedBits = fixedCobIdBits(strict, transmit);
  od.define(communication, 0, Access::kReadOnly, 1, transmit ? kPdoEventTimer : 2);
  od.define(communication, kPdoCobId, Access::kReadWrite, 4, d.cobId | fixedBits);
  od.define(communication, kPdoTransmissionType, Access::kReadWrite, 1, txType);
  if (transmit) {
    od.define(communication, kPdoInhibitTime, Access::kReadWrite, 2, 0);
    od.define(communication, kPdoEventTimer, Access::kReadWrite, 2, eventTimer);
  }
  od.setCheck(communication,
              [&od, communication, transmit, strict](std::uint8_t sub, std::uint32_t v) {
                return checkCommunication(od, communication, transmit, strict, sub, v);
              });
  od.setHook(communication, [&od, communication, fixedBits, changed, slot](std::uint8_t sub) {
    // A write that clears a fixed bit is taken; the bit stays set.
    if (sub == kPdoCobId && fixedBits != 0) {
      od.set(communication, kPdoCobId, od.get(communication, kPdoCobId) | fixedBits);
    }
    if (changed) changed(slot);
  });

  od.define(mapping, 0, Access::kReadWrite, 1, static_cast<std::uint32_t>(d.mapping.size()));
  for (unsigned i = 1; i <= kMaxMappedEntries; ++i) {
    const std::uint32_t value = i <= d.mapping.size() ? d.mapping[i - 1] : 0;
    od.define(mapping, static_cast<std::uint8_t>(i), Access::kReadWrite, 4, value);
  }
  od.setCheck(mapping, [&od, mapping, transmit](std::uint8_t sub, std::uint32_t v) {
    return checkMappingWrite(od, mapping, transmit, sub, v);
  });
  if (changed) od.setHook(mapping, [changed, slot](std::uint8_t) { changed(slot); });
}

}  // namespace

void definePdoObjects(ObjectDictionary &od, const SlaveConfig &config,
                      const PdoChanged &tpdoChanged) {
  const IoLayout io = ioLayoutOf(config);
  std::uint8_t txType = config.tpdoTxType;
  if (txType > kTxSyncCyclicMax && txType < kTxRtrSync) txType = kTxEventProfile;
  if (config.strict && (txType == kTxRtrSync || txType == kTxRtrEvent)) txType = kTxEventProfile;
  for (unsigned slot = 0; slot < kPdoSlots; ++slot) {
    defineSlot(od, false, config.strict, slot,
               predefined(slot, config.nodeId, io.digitalOutputs, io.analogOutputs, kDigitalOutputs,
                          kAnalogOutputs, 0x200),
               kTxEventProfile, 0, nullptr);
    defineSlot(od, true, config.strict, slot,
               predefined(slot, config.nodeId, io.digitalInputs, io.analogInputs, kDigitalInputs,
                          kAnalogInputs, 0x180),
               txType, config.eventTimerMs, tpdoChanged);
  }
}

}  // namespace hvx::devices
