/*
 * Keeps, for each transmit PDO slot, what was last sent, and decides when to send again. onSync
 * handles the SYNC-driven types, process the event-driven types with event timer and inhibit time,
 * onRemoteRequest the RTRs, and processBurst the burst fault. Every path rebuilds the data from
 * the mapping with build and reads the COB-ID and parameters from the dictionary on each call.
 * transmit records the sent data and time in the slot; sendFrame alone, used for RTR answers and
 * bursts, leaves the slot untouched.
 */
#include "devices/transmit_pdos.h"

#include <algorithm>
#include "canopen/cob_ids.h"
#include "canopen/objects.h"
#include "canopen/pdo.h"

namespace hvx::devices {

namespace {
// Retry interval of burst frames the link refused.
constexpr can::Micros kBurstRetry = 1000;
}  // namespace

TransmitPdos::TransmitPdos(const ObjectDictionary &od, FrameSender send)
    : od_(od), send_(std::move(send)) {}

// sent becomes false, so changed() is true for every slot and the next process transmits each
// event-driven PDO; SYNC counts restart at 0.
void TransmitPdos::reset() {
  slots_.fill(Slot{});
}

void TransmitPdos::parametersChanged(unsigned slot) {
  if (slot < kPdoSlots) slots_[slot] = Slot{};
}

// A PDO is valid unless the invalid bit of its COB-ID is set.
bool TransmitPdos::valid(unsigned slot) const {
  return !(od_.get(communication(slot), canopen::kPdoCobIdSub) & canopen::kCobIdInvalid);
}

// Concatenates the mapped objects in order, m.bits / 8 bytes each, taken from the start of each
// entry's value. A missing entry or short value leaves zeros. Mappings of 8, 16, 32 and 16 bits
// give 1 + 2 + 4 = 7 bytes, and the last object is left out because it would pass eight.
std::uint8_t TransmitPdos::build(unsigned slot, std::array<std::uint8_t, 8> &data) const {
  data.fill(0);
  std::size_t length = 0;
  for (const MappedObject &m :
       mappedObjects(od_, static_cast<std::uint16_t>(canopen::kTpdoMapping + slot))) {
    const OdEntry *e = od_.entry(m.index, m.subIndex);
    const std::size_t bytes = m.bits / 8;
    if (length + bytes > data.size()) break;
    if (e != nullptr) {
      std::copy_n(e->value.begin(), std::min(bytes, e->value.size()), data.begin() + length);
    }
    length += bytes;
  }
  return static_cast<std::uint8_t>(length);
}

// True before the first send after a reset, and whenever the length or any byte differs.
bool TransmitPdos::changed(unsigned slot, const std::array<std::uint8_t, 8> &data,
                           std::uint8_t length) const {
  const Slot &s = slots_[slot];
  return !s.sent || s.lastLength != length || s.last != data;
}

// Only the COB-ID bits under kCobIdMask become the frame id; returns the sender's result.
bool TransmitPdos::sendFrame(unsigned slot, const std::array<std::uint8_t, 8> &data,
                             std::uint8_t length) {
  can::CanFrame f;
  f.id = od_.get(communication(slot), canopen::kPdoCobIdSub) & canopen::kCobIdMask;
  f.dlc = length;
  f.data = data;
  return send_(f);
}

// lastTransmit drives the event timer and inhibit time in process.
void TransmitPdos::transmit(unsigned slot, const std::array<std::uint8_t, 8> &data,
                            std::uint8_t length, can::Micros now) {
  sendFrame(slot, data, length);
  Slot &s = slots_[slot];
  s.sent = true;
  s.last = data;
  s.lastLength = length;
  s.lastTransmit = now;
}

void TransmitPdos::onSync(can::Micros now) {
  for (unsigned slot = 0; slot < kPdoSlots; ++slot) {
    if (!valid(slot)) continue;
    const auto type =
        static_cast<std::uint8_t>(od_.get(communication(slot), canopen::kPdoTransmissionTypeSub));
    std::array<std::uint8_t, 8> data;
    const std::uint8_t length = build(slot, data);
    // The acyclic type sends on a SYNC only if the data changed. A cyclic type N sends on every
    // Nth SYNC, so type 3 sends on the 3rd, 6th and later multiples of 3 after a reset. Higher
    // types are not sent here.
    if (type == canopen::pdo::kSyncAcyclic) {
      if (changed(slot, data, length)) transmit(slot, data, length, now);
    } else if (type <= canopen::pdo::kSyncCyclicMax) {
      if (++slots_[slot].syncCount >= type) {
        slots_[slot].syncCount = 0;
        transmit(slot, data, length, now);
      }
    }
  }
}

bool TransmitPdos::onRemoteRequest(const can::CanFrame &frame, can::Micros) {
  bool answered = false;
  for (unsigned slot = 0; slot < kPdoSlots; ++slot) {
    const std::uint32_t cobId = od_.get(communication(slot), canopen::kPdoCobIdSub);
    // Skips invalid PDOs and those whose no-RTR bit is set; every other slot with a matching
    // COB-ID answers.
    if ((cobId & (canopen::kCobIdInvalid | canopen::kCobIdNoRtr)) ||
        (cobId & canopen::kCobIdMask) != frame.id)
      continue;
    std::array<std::uint8_t, 8> data;
    const std::uint8_t length = build(slot, data);
    sendFrame(slot, data, length);
    answered = true;
  }
  return answered;
}

can::Micros TransmitPdos::process(can::Micros now) {
  can::Micros next = can::kNever;
  for (unsigned slot = 0; slot < kPdoSlots; ++slot) {
    if (!valid(slot)) continue;
    const std::uint16_t comm = communication(slot);
    const auto type = static_cast<std::uint8_t>(od_.get(comm, canopen::kPdoTransmissionTypeSub));
    // Only the two event-driven types are handled here.
    if (type != canopen::pdo::kEventSpecific && type != canopen::pdo::kEventProfile) continue;
    // The event timer counts in ms and the inhibit time in 100 µs units, so an inhibit of 10 gives
    // 1000 µs.
    const can::Micros eventTimer =
        static_cast<can::Micros>(od_.get(comm, canopen::kPdoEventTimerSub)) * 1000;
    const can::Micros inhibit =
        static_cast<can::Micros>(od_.get(comm, canopen::kPdoInhibitTimeSub)) * 100;
    Slot &s = slots_[slot];
    std::array<std::uint8_t, 8> data;
    const std::uint8_t length = build(slot, data);
    bool due = changed(slot, data, length);
    // Once something has been sent, a run-out event timer makes the PDO due even without a change.
    if (s.sent && eventTimer != 0 && now >= s.lastTransmit + eventTimer) due = true;
    if (due) {
      // Inhibit counts from the last transmit, and a slot never sent goes at once. If the last
      // send was at 5000 µs with a 1000 µs inhibit, a change at 5400 waits, and next becomes 6000.
      const can::Micros inhibitEnd = s.sent ? s.lastTransmit + inhibit : now;
      if (now >= inhibitEnd) {
        transmit(slot, data, length, now);
      } else {
        next = std::min(next, inhibitEnd);
      }
    }
    // The event-timer deadline joins next, so the caller comes back in time even without a change.
    if (s.sent && eventTimer != 0) next = std::min(next, s.lastTransmit + eventTimer);
  }
  return next;
}

void TransmitPdos::burst(std::uint16_t count) {
  // Counts add up: a second burst before the first drains extends it.
  burstLeft_ += count;
}

// Bursts the lowest-numbered valid slot, and drops the pending count if no slot is valid.
can::Micros TransmitPdos::processBurst(can::Micros now) {
  if (burstLeft_ == 0) return can::kNever;
  unsigned slot = 0;
  while (slot < kPdoSlots && !valid(slot))
    ++slot;
  if (slot == kPdoSlots) {
    burstLeft_ = 0;  // nothing to send
    return can::kNever;
  }
  std::array<std::uint8_t, 8> data;
  const std::uint8_t length = build(slot, data);
  // The data is built once, so every frame is identical. Sending stops when done or when the link
  // refuses, and another call is then asked for kBurstRetry (1 ms) later.
  while (burstLeft_ > 0 && sendFrame(slot, data, length))
    --burstLeft_;
  return burstLeft_ == 0 ? can::kNever : now + kBurstRetry;
}

}  // namespace hvx::devices
