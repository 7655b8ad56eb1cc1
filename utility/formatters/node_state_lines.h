// Lines of the guarding and node-state panel, and the NMT values it sends.
//
// Thread contract: pure functions, callable from any thread.
#ifndef HVX_UTILITY_FORMATTERS_NODE_STATE_LINES_H
#define HVX_UTILITY_FORMATTERS_NODE_STATE_LINES_H

#include <QString>

#include <array>
#include <cstdint>

#include "canopen/nmt.h"
#include "model/network_table.h"

namespace hvx {

// Life-time factor sent with every guard time: a node missing three guard
// periods in a row counts as lost.
constexpr std::uint8_t kGuardLifeTimeFactor = 3;

// NMT command specifiers of the state choice box, by item position:
// "Operational", "Pre-Operational", "Stop Mode", "Reset Node".
constexpr std::array<std::uint8_t, 4> kNmtCommands{canopen::kNmtStart,
                                                   canopen::kNmtEnterPreOperational,
                                                   canopen::kNmtStop, canopen::kNmtResetNode};

// Left-hand line of both halves: "    Node %03d" (four spaces).
QString nodeLine(int nodeId);

// Guarding line: "Node %03d - %05d ms".
QString guardTimeLine(int nodeId, std::uint16_t guardTimeMs);
// Guarding line of a node that is not guarded and produces heartbeats:
// "Node %03d - heartbeat %d ms".
QString heartbeatLine(int nodeId, std::uint16_t heartbeatMs);
// The guarding line the node's record asks for.
QString guardingLine(int nodeId, const NodeRecord &node);

// State line: "Node %03d - Stop Status" (4), "- Operational" (5),
// "- Pre-Operational" (127), "- Boot-up" (0), otherwise "- State %d".
QString nodeStateLine(int nodeId, std::uint8_t state);

// States the node record keeps: stopped, operational and pre-operational.
constexpr bool isRecordedNmtState(std::uint8_t state) {
  return state == canopen::kStateStopped || state == canopen::kStateOperational ||
         state == canopen::kStatePreOperational;
}

}  // namespace hvx

#endif
