/*
 * Sends each incoming data frame to the receive PDO slots whose current COB-ID matches it, and
 * writes the mapped objects from the frame bytes. Slots with a synchronous transmission type hold
 * the frame until onSync applies it, while all others apply it at once. reset drops every held
 * frame.
 */
#include "devices/receive_pdos.h"

#include "canopen/cob_ids.h"
#include "canopen/objects.h"
#include "canopen/pdo.h"

namespace hvx::devices {

ReceivePdos::ReceivePdos(ObjectDictionary &od, std::function<void()> lengthError)
    : od_(od), lengthError_(std::move(lengthError)) {}

void ReceivePdos::reset() {
  pending_.fill(Pending{});
}

bool ReceivePdos::onFrame(const can::CanFrame &frame) {
  if (frame.rtr || frame.extended) return false;
  bool consumed = false;
  for (unsigned slot = 0; slot < kPdoSlots; ++slot) {
    const auto comm = static_cast<std::uint16_t>(canopen::kRpdoCommunication + slot);
    const std::uint32_t cobId = od_.get(comm, canopen::kPdoCobIdSub);
    // Every valid slot with a matching identifier takes the frame, not just the first.
    if ((cobId & canopen::kCobIdInvalid) || (cobId & canopen::kCobIdMask) != frame.id) continue;
    consumed = true;
    const auto type = static_cast<std::uint8_t>(od_.get(comm, canopen::kPdoTransmissionTypeSub));
    if (type <= canopen::pdo::kSyncCyclicMax) {
      // A newer frame replaces one not yet applied, so only the last frame before SYNC takes
      // effect.
      pending_[slot] = Pending{true, frame};
    } else {
      apply(slot, frame);
    }
  }
  return consumed;
}

void ReceivePdos::onSync() {
  for (unsigned slot = 0; slot < kPdoSlots; ++slot) {
    if (!pending_[slot].waiting) continue;
    // The flag is cleared before applying, so each held frame is applied once.
    pending_[slot].waiting = false;
    apply(slot, pending_[slot].frame);
  }
}

void ReceivePdos::apply(unsigned slot, const can::CanFrame &frame) {
  const auto mapped = mappedObjects(od_, static_cast<std::uint16_t>(canopen::kRpdoMapping + slot));
  unsigned bits = 0;
  for (const MappedObject &m : mapped)
    bits += m.bits;
  // A mapping of three 16-bit entries needs a DLC of at least 6; a 4-byte frame reports the length
  // error and writes nothing.
  if (frame.dlc * 8u < bits) {
    lengthError_();
    return;
  }
  // Longer frames are accepted; the bytes beyond the mapping are ignored.
  unsigned offset = 0;
  for (const MappedObject &m : mapped) {
    // Each entry takes bits / 8 bytes from the current offset, read little-endian; bytes past the
    // fourth are not read, but the offset still moves past them.
    const unsigned bytes = m.bits / 8;
    std::uint32_t value = 0;
    for (unsigned i = 0; i < bytes && i < 4; ++i) {
      value |= static_cast<std::uint32_t>(frame.data[offset + i]) << (8 * i);
    }
    // set keeps the entry's own size, so a value wider than the entry is truncated.
    od_.set(m.index, m.subIndex, value);
    offset += bytes;
  }
}

}  // namespace hvx::devices
