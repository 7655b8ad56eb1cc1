/*
 * Creates the receive and transmit PDO communication and mapping objects for every slot. It
 * attaches write checks that enforce the PDO configuration rules, and hooks that restore fixed
 * COB-ID bits and report transmit changes. definePdoObjects derives each slot's defaults through
 * predefined, and defineSlot defines the entries and registers lambdas that call
 * checkCommunication and checkMappingWrite on client writes. These lambdas hold the dictionary by
 * reference, so it must outlive them. mappedObjects and checkMappable read mapping entries back,
 * both for these checks and for the PDO users.
 */
#include "devices/pdo_objects.h"

#include "canopen/abort_codes.h"
#include "canopen/cob_ids.h"
#include "canopen/objects.h"
#include "canopen/pdo.h"
#include "devices/device_objects.h"

namespace hvx::devices {

MappedObject decodeMapping(std::uint32_t mapping) {
  MappedObject m;
  m.index = canopen::pdo::entryIndex(mapping);
  m.subIndex = canopen::pdo::entrySub(mapping);
  m.bits = canopen::pdo::entryBits(mapping);
  return m;
}

std::vector<MappedObject> mappedObjects(const ObjectDictionary &od, std::uint16_t mappingIndex) {
  std::vector<MappedObject> result;
  // Sub-index 0 holds the entry count; the loop caps it at the maximum, and a missing mapping
  // object reads 0 and gives an empty list.
  const std::uint32_t count = od.get(mappingIndex, canopen::kSubCount);
  for (std::uint32_t i = 1; i <= count && i <= canopen::pdo::kMaxMappedEntries; ++i) {
    result.push_back(decodeMapping(od.get(mappingIndex, static_cast<std::uint8_t>(i))));
  }
  return result;
}

std::uint32_t checkMappable(const ObjectDictionary &od, std::uint32_t mapping, Mappable direction) {
  const MappedObject m = decodeMapping(mapping);
  // The checks run in this order: object, sub-index, direction and size, then bit length.
  if (!od.hasObject(m.index)) return canopen::sdo_abort::kNoObject;
  const OdEntry *e = od.entry(m.index, m.subIndex);
  if (e == nullptr) return canopen::sdo_abort::kNoSubIndex;
  // A string entry (size 0) can never be mapped.
  if (e->mappable != direction || e->size == 0) return canopen::sdo_abort::kNotMappable;
  // The bit length must match the entry exactly, so a 2-byte entry accepts only 16.
  if (m.bits != e->size * 8) return canopen::sdo_abort::kNotMappable;
  return 0;
}

namespace {

bool isValid(const ObjectDictionary &od, std::uint16_t communication) {
  return !(od.get(communication, canopen::kPdoCobIdSub) & canopen::kCobIdInvalid);
}

// Two valid PDOs of one direction on one identifier would collide on the bus
// (transmit) or be ambiguous (receive).
bool usedByAnother(const ObjectDictionary &od, std::uint16_t index, bool transmit,
                   std::uint32_t cobId) {
  const std::uint16_t first = transmit ? canopen::kTpdoCommunication : canopen::kRpdoCommunication;
  // Only slots of the same direction are compared, so a receive PDO and a transmit PDO may share
  // an identifier.
  for (unsigned slot = 0; slot < kPdoSlots; ++slot) {
    const auto other = static_cast<std::uint16_t>(first + slot);
    if (other == index) continue;
    const std::uint32_t v = od.get(other, canopen::kPdoCobIdSub);
    // Invalid slots are skipped, so an identifier becomes free once its other holder is
    // invalidated.
    if (!(v & canopen::kCobIdInvalid) && (v & canopen::kCobIdMask) == cobId) return true;
  }
  return false;
}

// The bits of sub-index 1 a device holds fixed whatever is written: a strict
// device serves no remote requests, so its transmit PDOs keep bit 30 set.
std::uint32_t fixedCobIdBits(bool strict, bool transmit) {
  return strict && transmit ? canopen::kCobIdNoRtr : 0;
}

std::uint32_t checkCommunication(const ObjectDictionary &od, std::uint16_t index, bool transmit,
                                 bool strict, std::uint8_t sub, std::uint32_t value) {
  switch (sub) {
    case canopen::kPdoCobIdSub: {
      // 11-bit identifiers only.
      constexpr std::uint32_t kAbove11Bits = canopen::kCobId29BitMask & ~canopen::kCobIdMask;
      // The extended-frame flag and any identifier bit above bit 10 are refused.
      if (value & (canopen::kCobIdExtended | kAbove11Bits)) return canopen::sdo_abort::kValueRange;
      // The fixed bits are added before comparing, so on a strict device a transmit write that
      // leaves out bit 30 still equals the stored value.
      value |= fixedCobIdBits(strict, transmit);
      const std::uint32_t old = od.get(index, canopen::kPdoCobIdSub);
      const bool wasValid = !(old & canopen::kCobIdInvalid);
      const bool willBeValid = !(value & canopen::kCobIdInvalid);
      // A valid PDO keeps its identifier; it changes only through the invalid state.
      if (wasValid && willBeValid && value != old) return canopen::sdo_abort::kValueRange;
      if (willBeValid && canopen::isRestrictedCanId(value & canopen::kCobIdMask))
        return canopen::sdo_abort::kValueRange;
      if (willBeValid && usedByAnother(od, index, transmit, value & canopen::kCobIdMask)) {
        return canopen::sdo_abort::kIncompatible;
      }
      // A strict device makes a PDO valid only with something mapped.
      const std::uint16_t mapping = canopen::mappingOf(index);
      // The mapping count read here is the current one, so on a strict device the mapping has to
      // be written before the PDO is made valid.
      if (strict && willBeValid && od.get(mapping, canopen::kSubCount) == 0)
        return canopen::sdo_abort::kValueRange;
      return 0;
    }
    case canopen::kPdoTransmissionTypeSub:
      // Types above the synchronous cyclic range and below the first remote-request type are
      // refused.
      if (value > canopen::pdo::kSyncCyclicMax && value < canopen::pdo::kRtrSync)
        return canopen::sdo_abort::kValueRange;
      // Remote-request types exist for transmit PDOs only, and not at all
      // on a device that serves no remote requests.
      if ((!transmit || strict) &&
          (value == canopen::pdo::kRtrSync || value == canopen::pdo::kRtrEvent)) {
        return canopen::sdo_abort::kValueRange;
      }
      return 0;
    case canopen::kPdoInhibitTimeSub:
      // The inhibit time may be written, with any value, only while the PDO is invalid.
      return isValid(od, index) ? canopen::sdo_abort::kDeviceState : 0;
    default:
      // Other sub-indices, the event timer among them, pass unchecked.
      return 0;
  }
}

std::uint32_t checkMappingWrite(const ObjectDictionary &od, std::uint16_t index, bool transmit,
                                std::uint8_t sub, std::uint32_t value) {
  // The communication index is derived from the mapping index by the fixed offset between the two
  // objects.
  const std::uint16_t communication =
      static_cast<std::uint16_t>(index - canopen::kPdoMappingOffset);
  // The mapping of a valid PDO is fixed: invalidate it first.
  if (isValid(od, communication)) return canopen::sdo_abort::kDeviceState;
  const Mappable direction = transmit ? Mappable::kTransmit : Mappable::kReceive;
  if (sub != canopen::kSubCount) {
    // Entries change only while the mapping is disabled (sub-index 0 = 0).
    if (od.get(index, canopen::kSubCount) != 0) return canopen::sdo_abort::kDeviceState;
    // Writing 0 clears an entry without any check.
    return value == 0 ? 0 : checkMappable(od, value, direction);
  }
  // Writing the count re-checks entries 1..value against the current dictionary and adds up their
  // bits; two 16-bit entries and one 8-bit entry give 40.
  if (value > canopen::pdo::kMaxMappedEntries) return canopen::sdo_abort::kValueRange;
  unsigned bits = 0;
  for (std::uint32_t i = 1; i <= value; ++i) {
    const std::uint32_t mapping = od.get(index, static_cast<std::uint8_t>(i));
    // An empty entry within the new count aborts as not mappable.
    if (mapping == 0) return canopen::sdo_abort::kNotMappable;
    if (std::uint32_t code = checkMappable(od, mapping, direction)) return code;
    bits += decodeMapping(mapping).bits;
  }
  return bits > canopen::pdo::kMaxBits ? canopen::sdo_abort::kMappingTooLong : 0;
}

// The defaults describe an invalid PDO with nothing mapped, which is what slots without a
// predefined PDO keep.
struct PdoDefault {
  std::uint32_t cobId = canopen::kCobIdInvalid;
  std::vector<std::uint32_t> mapping;
};

// Predefined CiA 401 PDOs: number 1 the digital groups (up to 8), numbers
// 2..4 the analogue channels 1-4, 5-8 and 9-12. A slot whose objects the
// device lacks keeps its predefined identifier but is invalid.
PdoDefault predefined(unsigned slot, std::uint8_t nodeId, std::uint8_t groups,
                      std::uint8_t channels, std::uint16_t digital, std::uint16_t analog,
                      std::uint32_t base) {
  PdoDefault d;
  // Slots 4 and above return the defaults, with only the invalid bit in the COB-ID.
  if (slot >= 4) return d;
  // Slot 1 for node 5 gets base + one kPdoBaseStep + 5.
  d.cobId = base + canopen::kPdoBaseStep * slot + nodeId;
  if (slot == 0) {
    for (unsigned g = 1; g <= groups && g <= 8; ++g)
      d.mapping.push_back(canopen::pdo::mappingEntry(digital, static_cast<std::uint8_t>(g), 8));
  } else {
    // Slot 2 covers channels 5..8, so a device with 6 analogue channels maps only 5 and 6.
    for (unsigned c = 4 * (slot - 1) + 1; c <= channels && c <= 4 * slot; ++c) {
      d.mapping.push_back(canopen::pdo::mappingEntry(analog, static_cast<std::uint8_t>(c), 16));
    }
  }
  // Without matching I/O, as with no analogue channels in slots 1..3, the predefined identifier is
  // kept but marked invalid.
  if (d.mapping.empty()) d.cobId |= canopen::kCobIdInvalid;
  return d;
}

void defineSlot(ObjectDictionary &od, bool transmit, bool strict, unsigned slot,
                const PdoDefault &d, std::uint8_t txType, std::uint16_t eventTimer,
                const PdoChanged &changed) {
  const auto communication = static_cast<std::uint16_t>(
      (transmit ? canopen::kTpdoCommunication : canopen::kRpdoCommunication) + slot);
  const std::uint16_t mapping = canopen::mappingOf(communication);
  const std::uint32_t fixedBits = fixedCobIdBits(strict, transmit);
  // Sub-index 0 holds the highest sub-index present: the event timer for transmit and the
  // transmission type for receive.
  od.define(communication, canopen::kSubCount, Access::kReadOnly, 1,
            transmit ? canopen::kPdoEventTimerSub : canopen::kPdoTransmissionTypeSub);
  // A strict transmit PDO starts with its fixed bit already set.
  od.define(communication, canopen::kPdoCobIdSub, Access::kReadWrite, 4, d.cobId | fixedBits);
  od.define(communication, canopen::kPdoTransmissionTypeSub, Access::kReadWrite, 1, txType);
  if (transmit) {
    od.define(communication, canopen::kPdoInhibitTimeSub, Access::kReadWrite, 2, 0);
    od.define(communication, canopen::kPdoEventTimerSub, Access::kReadWrite, 2, eventTimer);
  }
  od.setCheck(communication,
              [&od, communication, transmit, strict](std::uint8_t sub, std::uint32_t v) {
                return checkCommunication(od, communication, transmit, strict, sub, v);
              });
  // The check accepted the value with the fixed bits added, but write stores the raw bytes, so the
  // hook sets the bits again after the store.
  od.setHook(communication, [&od, communication, fixedBits, changed, slot](std::uint8_t sub) {
    // A write that clears a fixed bit is taken; the bit stays set.
    if (sub == canopen::kPdoCobIdSub && fixedBits != 0) {
      od.set(communication, canopen::kPdoCobIdSub,
             od.get(communication, canopen::kPdoCobIdSub) | fixedBits);
    }
    // Receive slots get a null callback from definePdoObjects, so their writes report nothing.
    if (changed) changed(slot);
  });

  od.define(mapping, canopen::kSubCount, Access::kReadWrite, 1,
            static_cast<std::uint32_t>(d.mapping.size()));
  // All mapping entries up to the maximum are defined, and those beyond the default mapping start
  // at 0.
  for (unsigned i = 1; i <= canopen::pdo::kMaxMappedEntries; ++i) {
    const std::uint32_t value = i <= d.mapping.size() ? d.mapping[i - 1] : 0;
    od.define(mapping, static_cast<std::uint8_t>(i), Access::kReadWrite, 4, value);
  }
  od.setCheck(mapping, [&od, mapping, transmit](std::uint8_t sub, std::uint32_t v) {
    return checkMappingWrite(od, mapping, transmit, sub, v);
  });
  // The mapping hook exists only for slots that were given a callback.
  if (changed) od.setHook(mapping, [changed, slot](std::uint8_t) { changed(slot); });
}

}  // namespace

void definePdoObjects(ObjectDictionary &od, const SlaveConfig &config,
                      const PdoChanged &tpdoChanged) {
  const IoLayout io = ioLayoutOf(config);
  std::uint8_t txType = config.tpdoTxType;
  // A configured transmission type in the refused gap falls back to the event-driven profile, and
  // on a strict device so do the remote-request types.
  if (txType > canopen::pdo::kSyncCyclicMax && txType < canopen::pdo::kRtrSync)
    txType = canopen::pdo::kEventProfile;
  if (config.strict && (txType == canopen::pdo::kRtrSync || txType == canopen::pdo::kRtrEvent))
    txType = canopen::pdo::kEventProfile;
  for (unsigned slot = 0; slot < kPdoSlots; ++slot) {
    // Each slot defines its receive side with the event profile, no timer and no callback, then
    // its transmit side with the configured type, the event timer and tpdoChanged.
    defineSlot(
        od, false, config.strict, slot,
        predefined(slot, config.nodeId, io.digitalOutputs, io.analogOutputs,
                   canopen::kDigitalOutputs8, canopen::kAnalogueOutputs16, canopen::kRpdo1Base),
        canopen::pdo::kEventProfile, 0, nullptr);
    defineSlot(
        od, true, config.strict, slot,
        predefined(slot, config.nodeId, io.digitalInputs, io.analogInputs, canopen::kDigitalInputs8,
                   canopen::kAnalogueInputs16, canopen::kTpdo1Base),
        txType, config.eventTimerMs, tpdoChanged);
  }
}

}  // namespace hvx::devices
