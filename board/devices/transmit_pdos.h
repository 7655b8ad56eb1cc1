// Transmit PDOs: built from their mapping, sent by transmission type
// (SYNC-driven, on remote request, event-driven with event timer and
// inhibit time), and the PDO burst fault.
//
// Thread contract: owned by one device; used on its bus thread only.
#pragma once

#include <array>
#include <cstdint>

#include "can/can_frame.h"
#include "canopen/objects.h"
#include "devices/frame_sender.h"
#include "devices/object_dictionary.h"
#include "devices/pdo_objects.h"

namespace hvx::devices {

class TransmitPdos {
 public:
  TransmitPdos(const ObjectDictionary &od, FrameSender send);

  // Forgets what was sent: the next event-driven check transmits every
  // event-driven PDO, SYNC counters start again. Called on entering operational.
  void reset();
  // A PDO's parameters changed: it starts afresh.
  void parametersChanged(unsigned slot);

  // Operational state only.
  void onSync(can::Micros now);
  // An RTR frame: answered with the current data by a valid PDO with that
  // COB-ID whose RTR bit allows it; true if one did.
  bool onRemoteRequest(const can::CanFrame &frame, can::Micros now);
  // Event-driven transmission and event timers; returns when to be called next.
  can::Micros process(can::Micros now);

  // Sends the first valid transmit PDO `count` times back to back, whatever the
  // NMT state; frames the link refuses are retried by processBurst.
  void burst(std::uint16_t count);
  can::Micros processBurst(can::Micros now);

 private:
  struct Slot {
    bool sent = false;
    std::array<std::uint8_t, 8> last{};
    std::uint8_t lastLength = 0;
    can::Micros lastTransmit = 0;
    unsigned syncCount = 0;
  };

  std::uint16_t communication(unsigned slot) const {
    return static_cast<std::uint16_t>(canopen::kTpdoCommunication + slot);
  }
  bool valid(unsigned slot) const;
  std::uint8_t build(unsigned slot, std::array<std::uint8_t, 8> &data) const;
  bool changed(unsigned slot, const std::array<std::uint8_t, 8> &data, std::uint8_t length) const;
  void transmit(unsigned slot, const std::array<std::uint8_t, 8> &data, std::uint8_t length,
                can::Micros now);
  bool sendFrame(unsigned slot, const std::array<std::uint8_t, 8> &data, std::uint8_t length);

  const ObjectDictionary &od_;
  FrameSender send_;
  std::array<Slot, kPdoSlots> slots_{};
  std::uint32_t burstLeft_ = 0;
};

}  // namespace hvx::devices
