/*
 * Turns NMT frames into actions, applies those actions to the node's state, and builds the boot-up
 * frame. decodeNmt filters frames by identifier, form and target node. NmtStateMachine::enter then
 * refuses every action except a reset until booted has moved the state out of initialising.
 */
#include "devices/nmt.h"

#include "canopen/cob_ids.h"
#include "canopen/nmt.h"

namespace hvx::devices {

NmtAction decodeNmt(const can::CanFrame &frame, std::uint8_t nodeId) {
  // Remote, extended or shorter frames are ignored, since byte 0 holds the command and byte 1 the
  // target node.
  if (frame.id != canopen::kNmtCobId || frame.rtr || frame.extended || frame.dlc < 2) {
    return NmtAction::kNone;
  }
  // A target of 0 addresses every node; any other node number that is not ours drops the frame.
  if (frame.data[1] != 0 && frame.data[1] != nodeId) return NmtAction::kNone;
  // A command byte that matches no case leaves the switch and yields kNone.
  switch (static_cast<NmtCommand>(frame.data[0])) {
    case NmtCommand::kStart:
      return NmtAction::kEnterOperational;
    case NmtCommand::kStop:
      return NmtAction::kEnterStopped;
    case NmtCommand::kEnterPreOperational:
      return NmtAction::kEnterPreOperational;
    case NmtCommand::kResetNode:
      return NmtAction::kResetNode;
    case NmtCommand::kResetCommunication:
      return NmtAction::kResetCommunication;
  }
  return NmtAction::kNone;
}

bool NmtStateMachine::enter(NmtAction action) {
  NmtState next = state_;
  switch (action) {
    case NmtAction::kEnterOperational:
      next = NmtState::kOperational;
      break;
    case NmtAction::kEnterStopped:
      next = NmtState::kStopped;
      break;
    case NmtAction::kEnterPreOperational:
      next = NmtState::kPreOperational;
      break;
    case NmtAction::kResetNode:
    // Both resets lead to the same initialising state, so the state alone does not show which
    // reset was asked for.
    case NmtAction::kResetCommunication:
      next = NmtState::kInitialising;
      break;
    case NmtAction::kNone:
      break;
  }
  // Before the boot-up nothing but a reset applies.
  if (state_ == NmtState::kInitialising && next != NmtState::kInitialising) return false;
  // A reset while already initialising is accepted but returns false, because the state did not
  // change.
  const bool changed = next != state_;
  state_ = next;
  return changed;
}

can::CanFrame bootUpFrame(std::uint8_t nodeId) {
  // The boot-up goes out on the error control base plus the node id.
  return can::makeFrame(canopen::kNmtErrorControlBase + nodeId, {canopen::kStateBootUp});
}

}  // namespace hvx::devices
