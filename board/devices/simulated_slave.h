// A simulated CiA 301 / CiA 401 I/O device on a CAN bus.
//
// Thread contract: like every CanStation, all calls (the test hooks below
// included) happen on the thread that runs its bus.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "can/can_station.h"
#include "devices/nmt_state.h"
#include "devices/slave_config.h"

namespace hvx::devices {

class SimulatedSlave : public can::CanStation {
 public:
  explicit SimulatedSlave(const SlaveConfig &config);
  ~SimulatedSlave() override;

  void onFrame(const can::CanFrame &frame, can::Micros now) override;
  can::Micros process(can::Micros now) override;

  const SlaveConfig &config() const;
  NmtState nmtState() const;

  // Object dictionary access, bypassing SDO (tests and the configuration).
  std::optional<std::vector<std::uint8_t>> readObject(std::uint16_t index,
                                                      std::uint8_t subIndex) const;
  // Writes a value as an SDO download would, with the same checks; returns the
  // CiA 301 abort code, 0 on success.
  std::uint32_t writeObject(std::uint16_t index, std::uint8_t subIndex,
                            const std::vector<std::uint8_t> &value);

  // I/O seen from the device side.
  void setDigitalInput(std::uint8_t group, std::uint8_t value);    // group 1-based
  void setAnalogInput(std::uint8_t channel, std::uint16_t value);  // channel 1-based
  std::uint8_t digitalOutput(std::uint8_t group) const;
  std::uint16_t analogOutput(std::uint8_t channel) const;

  // Faults.
  void setSilent(bool silent);  // stops answering anything, guarding included
  void addSdoAbort(const SdoAbortFault &fault);
  void sendEmergency(std::uint16_t errorCode, std::uint8_t errorRegister,
                     std::array<std::uint8_t, 5> manufacturer = {});
  void sendPdoBurst(std::uint16_t count);  // transmit PDO 1 sent count times back to back

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hvx::devices
