/*
 * Sends one PDO's transmission type or event timer to the slave through the master library, then
 * copies it into the node's record. Both methods keep the same order: check the node, call the
 * library, report a non-zero code, then find the side's slot by COB-ID and let the pdo_rules
 * helpers apply the value and its effect on the other parameter. A COB-ID that no slot of the side
 * holds still counts as done, with nothing recorded and no pdoChanged.
 */
#include "commissioning/pdo_parameter_operations.h"

#include <QString>

#include "HALVEX.h"
#include "commissioning/commissioning.h"
#include "dialogs/dialogs.h"
#include "model/pdo_rules.h"

namespace hvx {

namespace {}  // namespace

ParameterChange PdoParameterOperations::setTxType(int board, int nodeId, PdoDirection side,
                                                  std::uint16_t cobId, std::uint8_t type) {
  const Busy busy;
  if (!NetworkTable::validNode(board, nodeId)) return {};
  const std::int32_t r = HALVEX_PDOTxType(static_cast<std::uint32_t>(board),
                                          static_cast<std::uint8_t>(nodeId), cobId, type);
  // The table is touched only after the library returns 0, so a refused value leaves the record as
  // it was.
  if (r != 0) {
    showError(QStringLiteral("Set transmission type failure"), r);
    return {};
  }
  NodeRecord &node = c_.table().node(board, nodeId);
  const int slot = NetworkTable::pdoSlotByCobId(node, side, cobId);
  if (slot == kNoPdoSlot) return {true, false};
  // applyTxType reports whether the slot's other parameter changed too; that becomes otherChanged.
  const bool other = applyTxType(node.pdos(side)[slot], side, type);
  emit c_.pdoChanged(board, nodeId, side, slot);
  return {true, other};
}

ParameterChange PdoParameterOperations::setEventTimer(int board, int nodeId, PdoDirection side,
                                                      std::uint16_t cobId, std::uint16_t ms) {
  const Busy busy;
  if (!NetworkTable::validNode(board, nodeId)) return {};
  const std::int32_t r = HALVEX_SetEventTimer(static_cast<std::uint32_t>(board),
                                              static_cast<std::uint8_t>(nodeId), cobId, ms);
  if (r != 0) {
    showError(QStringLiteral("Set Event Timer failure"), r);
    return {};
  }
  NodeRecord &node = c_.table().node(board, nodeId);
  const int slot = NetworkTable::pdoSlotByCobId(node, side, cobId);
  if (slot == kNoPdoSlot) return {true, false};
  const bool other = applyEventTimer(node.pdos(side)[slot], side, ms);
  emit c_.pdoChanged(board, nodeId, side, slot);
  return {true, other};
}

}  // namespace hvx
