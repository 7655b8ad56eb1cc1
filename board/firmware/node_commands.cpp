// The NMT master's commands on nodes: add (with its learning again after a
// boot-up), remove, state change and guarding. What follows from a node's
// error control frames is ErrorControl's; learning a node is NodeLearning's.
#include <optional>

#include "canopen/cob_ids.h"
#include "canopen/nmt.h"
#include "commands/requests.h"
#include "firmware/master_firmware.h"

namespace hvx::firmware {

namespace co = ::hvx::canopen;

namespace {

// The state a node is in after an NMT command, none for an unknown command.
std::optional<std::uint8_t> stateAfter(std::uint8_t nmtCommand) {
  switch (nmtCommand) {
    case co::kNmtStart:
      return co::kStateOperational;
    case co::kNmtStop:
      return co::kStateStopped;
    case co::kNmtEnterPreOperational:
    case co::kNmtResetNode:
    case co::kNmtResetCommunication:
      return co::kStatePreOperational;
    default:
      return std::nullopt;
  }
}

}  // namespace

void MasterFirmware::cmdAddNode(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::AddNodeRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const std::uint8_t node = request->node;
  if (!co::validNodeId(node)) return finishStatus(kBadNode);
  learning_.start(node, [this, node](std::uint8_t status, NodeInfo info) {
    if (status != kOk) return finishStatus(status);
    if (!send(can::makeFrame(co::kNmtCobId, {co::kNmtStart, node})))
      return finishStatus(kTransmitFailed);
    nodes_[node] = std::move(info);
    errorControl_.watch(node, nodes_[node].heartbeatMs, now_);
    errorControl_.commanded(node, co::kStateOperational);
    reindex();
    finishStatus(kOk);
  });
}

// After a boot-up the node holds its default communication objects again:
// the master's record follows what the node now has. A PDO the host had
// installed is gone from the node and so from the record; the host hears of
// the boot-up and installs it again if it needs it.
void MasterFirmware::relearnNode(std::uint8_t node) {
  if (!started_ || !nodes_.contains(node)) return finish({});
  learning_.start(node, [this, node](std::uint8_t status, NodeInfo info) {
    auto it = nodes_.find(node);
    // Keep what was known when the node does not answer now; it may be gone again.
    if (status == kOk && it != nodes_.end()) {
      info.nmtState = co::kStatePreOperational;
      it->second = std::move(info);
      errorControl_.watch(node, it->second.heartbeatMs, now_);
      reindex();
    }
    finish({});
  });
}

void MasterFirmware::cmdRemoveNode(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::RemoveNodeRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const std::uint8_t node = request->node;
  if (!co::validNodeId(node)) return finishStatus(kBadNode);
  if (nodes_.erase(node) == 0) return finishStatus(kNodeNotAdded);
  errorControl_.remove(node);
  reindex();
  finishStatus(kOk);
}

void MasterFirmware::cmdNmtChange(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::NmtChangeStateRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const std::uint8_t node = request->node;
  const std::uint8_t cs = request->command;
  const std::optional<std::uint8_t> state = stateAfter(cs);
  if (!state) return finishStatus(kBadParameter);
  if (node != co::kNmtAllNodes && !co::validNodeId(node)) return finishStatus(kBadNode);
  if (!send(can::makeFrame(co::kNmtCobId, {cs, node}))) return finishStatus(kTransmitFailed);
  errorControl_.commanded(node, *state);
  finishStatus(kOk);
}

void MasterFirmware::cmdGuarding(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::NmtGuardingRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const std::uint8_t node = request->node;
  if (!co::validNodeId(node)) return finishStatus(kBadNode);
  if (!nodes_.contains(node)) return finishStatus(kNodeNotAdded);
  errorControl_.setGuarding(node, request->guardTime, request->lifeTimeFactor, now_,
                            [this](std::uint8_t status) { finishStatus(status); });
}

}  // namespace hvx::firmware
