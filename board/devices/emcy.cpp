/*
 * Sends CANopen emergency frames for a device and keeps its error register object in step with
 * each one. The class of an error code selects the register bits. The periodic mode set by
 * setPeriodic alternates a device-specific error and an error reset. process returns the next due
 * time for the caller's scheduling.
 */
#include "devices/emcy.h"

#include "canopen/cob_ids.h"
#include "canopen/emcy.h"
#include "canopen/objects.h"

namespace hvx::devices {

std::uint8_t errorRegisterFor(std::uint16_t errorCode) {
  namespace emcy = canopen::emcy;
  // An error reset clears the whole register, including the generic bit.
  if (errorCode == emcy::kErrorReset) return 0;
  std::uint8_t reg = emcy::kRegisterGeneric;
  switch (emcy::errorClass(errorCode)) {
    case emcy::kClassCurrent:
      reg |= emcy::kRegisterCurrent;
      break;
    case emcy::kClassVoltage:
      reg |= emcy::kRegisterVoltage;
      break;
    case emcy::kClassTemperature:
      reg |= emcy::kRegisterTemperature;
      break;
    case emcy::kClassCommunication:
      reg |= emcy::kRegisterCommunication;
      break;
    case emcy::kClassDeviceSpecific:
      reg |= emcy::kRegisterManufacturer;
      break;
    default:
      break;
  }
  return reg;
}

EmcyProducer::EmcyProducer(ObjectDictionary &od, FrameSender send)
    : od_(od), send_(std::move(send)) {}

void EmcyProducer::send(std::uint16_t errorCode, std::uint8_t errorRegister,
                        const std::array<std::uint8_t, 5> &manufacturer) {
  // The register is stored even when the EMCY COB-ID is marked invalid and no frame goes out.
  od_.set(canopen::kErrorRegister, 0, errorRegister);
  const std::uint32_t cobId = od_.get(canopen::kEmcyCobId, 0);
  if (cobId & canopen::kCobIdInvalid) return;
  can::CanFrame f;
  // Masking removes the flag bits of the COB-ID, leaving the CAN identifier.
  f.id = cobId & canopen::kCobIdMask;
  f.dlc = canopen::emcy::kFrameSize;
  f.data = {static_cast<std::uint8_t>(errorCode),
            static_cast<std::uint8_t>(errorCode >> 8),
            errorRegister,
            manufacturer[0],
            manufacturer[1],
            manufacturer[2],
            manufacturer[3],
            manufacturer[4]};
  send_(f);
}

void EmcyProducer::setPeriodic(std::uint32_t periodMs, can::Micros start) {
  // Milliseconds are converted to microseconds. A period of 0 leaves process returning kNever.
  period_ = static_cast<can::Micros>(periodMs) * 1000;
  next_ = period_ == 0 ? can::kNever : start + period_;
}

can::Micros EmcyProducer::process(can::Micros now, bool allowed) {
  if (period_ == 0) return can::kNever;
  if (now < next_) return next_;
  if (allowed) {
    ++count_;
    // Odd counts send the error and even counts send the reset: count 1 is an error, count 2 a
    // reset.
    const std::uint16_t code =
        (count_ % 2 == 1) ? canopen::emcy::kDeviceSpecific : canopen::emcy::kErrorReset;
    send(code, errorRegisterFor(code),
         {static_cast<std::uint8_t>(count_), static_cast<std::uint8_t>(count_ >> 8),
          static_cast<std::uint8_t>(count_ >> 16), static_cast<std::uint8_t>(count_ >> 24), 0});
  }
  // Periods missed while the device was busy elsewhere are not made up.
  next_ += period_ * ((now - next_) / period_ + 1);
  return next_;
}

}  // namespace hvx::devices
