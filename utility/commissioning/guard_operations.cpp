/*
 * Runs node guarding and NMT state changes through the master library, each under a Busy. A
 * library failure is shown and ends the call before the table changes, and each stored change is
 * announced with nodeChanged.
 */
#include "commissioning/guard_operations.h"

#include <QString>
#include <QThread>

#include "HALVEX.h"
#include "commissioning/commissioning.h"
#include "dialogs/dialogs.h"
#include "formatters/node_state_lines.h"

namespace hvx {

namespace {}  // namespace

bool GuardOperations::setGuarding(int board, int nodeId, std::uint16_t guardTimeMs) {
  const Busy busy;
  if (!NetworkTable::validNode(board, nodeId)) return false;
  const std::int32_t r =
      HALVEX_NMTGuarding(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId),
                         guardTimeMs, kGuardLifeTimeFactor);
  if (r != 0) {
    showError(QStringLiteral("Set Guarding failure"), r);
    return false;
  }
  // GuardTime is written only after the library accepted the guarding, so the table holds what the
  // node was told.
  c_.table().node(board, nodeId).GuardTime = guardTimeMs;
  emit c_.nodeChanged(board, nodeId);
  return true;
}

std::optional<std::uint8_t> GuardOperations::changeState(int board, int nodeId,
                                                         std::uint8_t command) {
  const Busy busy;
  if (!NetworkTable::validNode(board, nodeId)) return std::nullopt;
  const auto b = static_cast<std::uint32_t>(board);
  const auto n = static_cast<std::uint8_t>(nodeId);
  std::int32_t r = HALVEX_NMTChangeState(b, n, command);
  if (r != 0) {
    showError(QStringLiteral("Set State failure"), r);
    return std::nullopt;
  }
  // The node needs a moment to act on the command before it reports its state.
  QThread::msleep(50);
  std::uint8_t state = 0;
  r = HALVEX_NMTGetState(b, n, &state);
  if (r != 0) {
    showError(QStringLiteral("Get State failure"), r);
    return std::nullopt;
  }
  // Only states that isRecordedNmtState accepts are stored; any other reported state is still
  // returned while NmtState keeps its value.
  if (isRecordedNmtState(state)) {
    c_.table().node(board, nodeId).NmtState = state;
    emit c_.nodeChanged(board, nodeId);
  }
  return state;
}

}  // namespace hvx
