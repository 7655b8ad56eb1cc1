/*
 * Builds the fixed-format text lines of the guarding and node-state panel from a node id plus a
 * time or an NMT state.
 */
#include "formatters/node_state_lines.h"

namespace hvx {

QString nodeLine(int nodeId) {
  return QString::asprintf("    Node %03d", nodeId);
}

QString guardTimeLine(int nodeId, std::uint16_t guardTimeMs) {
  // The time is zero padded to five digits: 500 ms on node 7 gives "Node 007 - 00500 ms".
  return QString::asprintf("Node %03d - %05d ms", nodeId, static_cast<int>(guardTimeMs));
}

QString heartbeatLine(int nodeId, std::uint16_t heartbeatMs) {
  return QString::asprintf("Node %03d - heartbeat %d ms", nodeId, static_cast<int>(heartbeatMs));
}

QString guardingLine(int nodeId, const NodeRecord &node) {
  // A heartbeat line appears only when guard time is 0 and heartbeat is not; when both are 0 the
  // line reads "00000 ms".
  if (node.GuardTime == 0 && node.HeartbeatTime != 0)
    return heartbeatLine(nodeId, node.HeartbeatTime);
  return guardTimeLine(nodeId, node.GuardTime);
}

QString nodeStateLine(int nodeId, std::uint8_t state) {
  switch (state) {
    case canopen::kStateStopped:
      return QString::asprintf("Node %03d - Stop Status", nodeId);
    case canopen::kStateOperational:
      return QString::asprintf("Node %03d - Operational", nodeId);
    case canopen::kStatePreOperational:
      return QString::asprintf("Node %03d - Pre-Operational", nodeId);
    // State 0 is shown as boot-up.
    case 0:
      return QString::asprintf("Node %03d - Boot-up", nodeId);
    default:
      // Any other state is shown in decimal, e.g. "Node 003 - State 9".
      return QString::asprintf("Node %03d - State %d", nodeId, static_cast<int>(state));
  }
}

}  // namespace hvx
