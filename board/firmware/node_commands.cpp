// Command 2, node add, and what the master hears from a node's error control
// identifier 0x700 + node: boot-ups, guarding answers and heartbeats.
#include "canopen/cob_ids.h"
#include "canopen/emcy.h"
#include "canopen/nmt.h"
#include "firmware/master_firmware.h"

namespace hvx::firmware {

namespace co = ::hvx::canopen;

void MasterFirmware::cmdAddNode(const std::vector<std::uint8_t> &f) {
  std::uint8_t node = f[1];
  if (!co::validNodeId(node)) return finishStatus(kBadNode);
  learning_.start(node, [this, node](std::uint8_t status, NodeInfo info) {
    if (status != kOk) return finishStatus(status);
    if (!send(can::makeFrame(co::kNmtCobId, {co::kNmtStart, node})))
      return finishStatus(kTransmitFailed);
    info.nmtState = co::kStateOperational;
    heartbeat_.watch(node, info.heartbeatMs, now_);
    heartbeat_.commanded(node, co::kStateOperational);
    nodes_[node] = std::move(info);
    reindex();
    finishStatus(kOk);
  });
}

// After a boot-up the node holds its default communication objects again:
// the master's record follows what the node now has. A PDO the host had
// installed is gone from the node and so from the record; the host hears of
// the boot-up and installs it again if it needs it.
void MasterFirmware::relearnNode(std::uint8_t node) {
  if (!started_ || nodes_.count(node) == 0) return finish({});
  learning_.start(node, [this, node](std::uint8_t status, NodeInfo info) {
    auto it = nodes_.find(node);
    // Keep what was known when the node does not answer now; it may be gone again.
    if (status == kOk && it != nodes_.end()) {
      info.nmtState = co::kStatePreOperational;
      heartbeat_.watch(node, info.heartbeatMs, now_);
      it->second = std::move(info);
      reindex();
    }
    finish({});
  });
}

bool MasterFirmware::onErrorControl(const CanFrame &frame, Micros now) {
  if (frame.rtr || frame.extended || frame.id <= co::kNmtErrorControlBase ||
      frame.id > co::kNmtErrorControlBase + co::kMaxNodeId || frame.dlc < 1) {
    return false;
  }
  const auto node = static_cast<std::uint8_t>(frame.id - co::kNmtErrorControlBase);
  const std::uint8_t byte = frame.data[0];
  const bool toggled = (byte & co::kToggleBit) != 0;
  const std::uint8_t state = byte & co::kStateMask;
  if (!toggled && state == co::kStateBootUp) {
    // Never a guarding answer: no node reports that state when asked.
    if (frame.dlc == 1) onBootUp(node, now);
  } else if (toggled || guard_.awaitingAnswer(node, now)) {
    guard_.onAnswer(node, byte, now);
    // From a node that sends heartbeats, one may have come in the window: it
    // is a sign of life all the same.
    if (!toggled && frame.dlc == 1 && heartbeat_.producesHeartbeats(node))
      onHeartbeat(node, state, now, false);
  } else if (frame.dlc == 1) {
    onHeartbeat(node, state, now, true);
  }
  return true;
}

void MasterFirmware::onHeartbeat(std::uint8_t node, std::uint8_t state, Micros now, bool timed) {
  heartbeat_.onHeartbeat(node, state, now, timed);
  if (auto it = nodes_.find(node); it != nodes_.end()) it->second.nmtState = state;
}

void MasterFirmware::onBootUp(std::uint8_t node, Micros now) {
  heartbeat_.onBootUp(node, now);
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return;
  it->second.nmtState = co::kStatePreOperational;
  // The host hears of it as an EMCY record carrying the boot-up frame itself:
  // the node's error control COB-ID and a zero state byte.
  std::uint8_t data[co::emcy::kFrameSize] = {co::kStateBootUp};
  delivery_.pushEmcy(
      makeEmcyRecord(node, static_cast<std::uint16_t>(co::kNmtErrorControlBase + node), data));
  // A node that booted (reset, power cycle) has its default PDOs again:
  // learn them anew, once the commands before are done.
  commands_.push_back({{kCmdAddNode, node}, true});
  pump();
}

void MasterFirmware::onHeartbeatChange(std::uint8_t node, bool lost) {
  // A missed heartbeat is the life guard error of the guarding protocol; its
  // return resets the error.
  if (lost) {
    onGuardFailure(node);
  } else {
    raiseEmcy(node, co::emcy::kErrorReset, 0);
  }
}

void MasterFirmware::raiseEmcy(std::uint8_t node, std::uint16_t errorCode,
                               std::uint8_t errorRegister) {
  auto it = nodes_.find(node);
  const std::uint16_t cobId =
      it != nodes_.end() ? it->second.emcyCobId : static_cast<std::uint16_t>(co::kEmcyBase + node);
  std::uint8_t data[co::emcy::kFrameSize] = {static_cast<std::uint8_t>(errorCode & 0xFF),
                                             static_cast<std::uint8_t>(errorCode >> 8),
                                             errorRegister};
  delivery_.pushEmcy(makeEmcyRecord(node, cobId, data));
}

}  // namespace hvx::firmware
