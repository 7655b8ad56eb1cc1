// The NMT slave state machine: commands on COB-ID 0 and what they ask of
// the device.
#pragma once

#include <cstdint>

#include "can/can_frame.h"
#include "canopen/nmt.h"
#include "devices/nmt_state.h"

namespace hvx::devices {

enum class NmtCommand : std::uint8_t {
  kStart = canopen::kNmtStart,
  kStop = canopen::kNmtStop,
  kEnterPreOperational = canopen::kNmtEnterPreOperational,
  kResetNode = canopen::kNmtResetNode,
  kResetCommunication = canopen::kNmtResetCommunication,
};

// What the device has to do for an NMT frame.
enum class NmtAction : std::uint8_t {
  kNone,
  kEnterOperational,
  kEnterStopped,
  kEnterPreOperational,
  kResetNode,           // application and communication objects, then boot-up
  kResetCommunication,  // communication objects, then boot-up
};

// Decodes an NMT frame: addressed to `nodeId` or to all nodes (0).
NmtAction decodeNmt(const can::CanFrame &frame, std::uint8_t nodeId);

class NmtStateMachine {
 public:
  NmtState state() const { return state_; }
  // Power-on or reset finished: the boot-up was sent, pre-operational follows.
  void booted() { state_ = NmtState::kPreOperational; }
  // Applies a state-changing action; returns true when the state changed.
  bool enter(NmtAction action);

  bool sdoAllowed() const {
    return state_ == NmtState::kPreOperational || state_ == NmtState::kOperational;
  }
  bool pdoAllowed() const { return state_ == NmtState::kOperational; }
  bool emcyAllowed() const { return sdoAllowed(); }

 private:
  NmtState state_ = NmtState::kInitialising;
};

// The boot-up message: on the error control identifier, one byte, the
// boot-up state.
can::CanFrame bootUpFrame(std::uint8_t nodeId);

}  // namespace hvx::devices
