// The EMCY producer: 8-byte emergency frames on the COB-ID of object 0x1014,
// the error register 0x1001, and the periodic EMCY of the configuration.
//
// Thread contract: owned by one device; used on its bus thread only.
#pragma once

#include <array>
#include <cstdint>

#include "can/can_frame.h"
#include "canopen/emcy.h"
#include "devices/frame_sender.h"
#include "devices/object_dictionary.h"

namespace hvx::devices {

// Error register bits that belong to an error code's class (generic bit included).
std::uint8_t errorRegisterFor(std::uint16_t errorCode);

class EmcyProducer {
 public:
  EmcyProducer(ObjectDictionary &od, FrameSender send);

  // Sets the error register and transmits the EMCY, unless 0x1014 is invalid.
  void send(std::uint16_t errorCode, std::uint8_t errorRegister,
            const std::array<std::uint8_t, 5> &manufacturer = {});

  // Produces an EMCY every `periodMs` from `start` on (0: never): device-specific
  // error 0xFF00 and error reset in turn, the manufacturer bytes counting.
  void setPeriodic(std::uint32_t periodMs, can::Micros start);
  // `allowed`: the NMT state lets the device send EMCY; missed periods are skipped.
  can::Micros process(can::Micros now, bool allowed);

 private:
  ObjectDictionary &od_;
  FrameSender send_;
  can::Micros period_ = 0;
  can::Micros next_ = can::kNever;
  std::uint32_t count_ = 0;
};

}  // namespace hvx::devices
