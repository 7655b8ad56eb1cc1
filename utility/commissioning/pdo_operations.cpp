/*
 * Creates, re-addresses and removes a node's PDOs through the library and keeps the node's slots
 * in the network table in step. COB-ID checks in refused run before any library call. create first
 * tries the install indices and falls back to a dynamic PDO. Both paths end in place, which fills
 * the slot through NodeOperations::placePdo, makes its lists, counts it and selects it.
 */
#include "commissioning/pdo_operations.h"

#include <QString>

#include "HALVEX.h"
#include "commissioning/commissioning.h"
#include "commissioning/node_operations.h"
#include "dialogs/dialogs.h"
#include "model/pdo_rules.h"
#include "model/selection.h"

namespace hvx {

namespace {

QString listFullText(PdoDirection side) {
  return side == PdoDirection::Rx ? QStringLiteral("Rx PDO list is full !!")
                                  : QStringLiteral("Tx PDO list is full !!");
}

}  // namespace

// For example, an Rx slot with COB-ID 0x81 on node 5 gives "Rx PDO 0x081 of node 5".
QString pdoName(const NetworkTable &table, int board, int nodeId, PdoDirection side, int slot) {
  return QString::asprintf("%s PDO 0x%03X of node %d", side == PdoDirection::Rx ? "Rx" : "Tx",
                           table.node(board, nodeId).pdos(side)[slot].CobId, nodeId);
}

bool PdoOperations::refused(int board, int nodeId, PdoDirection side, std::uint16_t cobId,
                            int own) const {
  // 0 marks a free slot: a slave that took it would have a PDO the table
  // cannot hold.
  if (cobId == 0) {
    showWarning(QStringLiteral("COB-ID 0x000 cannot be given to a PDO"));
    return true;
  }
  // own excludes the PDO's own slot from the search (kNoPdoSlot when creating), so a PDO never
  // clashes with itself. The holder may be on another node of the same board.
  const std::optional<PdoPlace> holder =
      cobIdHolder(c_.table().board(board), nodeId, side, cobId, own);
  if (!holder) return false;
  showWarning(QString::asprintf("COB-ID 0x%03X is already used by ", cobId) +
              pdoName(c_.table(), board, holder->nodeId, holder->side, holder->slot));
  return true;
}

PdoSlot *usedPdo(NetworkTable &table, int board, int nodeId, PdoDirection side, int slot) {
  // Only the board and id are checked here, not whether the node is present.
  if (!NetworkTable::validNode(board, nodeId) || !NetworkTable::validPdoSlot(slot)) return nullptr;
  PdoSlot &pdo = table.node(board, nodeId).pdos(side)[slot];
  return pdo.used() ? &pdo : nullptr;
}

std::optional<int> PdoOperations::create(int board, int nodeId, PdoDirection side,
                                         std::uint16_t cobId) {
  const Busy busy;
  // The COB-ID is checked before any library call, so a clash sends nothing.
  if (!NetworkTable::validNode(board, nodeId) || refused(board, nodeId, side, cobId, kNoPdoSlot))
    return std::nullopt;
  const auto b = static_cast<std::uint32_t>(board);
  const auto n = static_cast<std::uint8_t>(nodeId);
  const NodeRecord &node = c_.table().node(board, nodeId);
  // Refusals of single objects are expected (used or missing) and not reported.
  for (int i = 0; i < kInstallAttempts; ++i) {
    // A non-zero result moves on to the next install index. The first index that succeeds takes
    // the lowest free slot.
    if (HALVEX_InstallPDO(b, n, cobId, installIndex(side, i)) != 0) continue;
    const int slot = NetworkTable::firstFreePdoSlot(node, side);
    if (slot == kNoPdoSlot) {
      showWarning(listFullText(side));
      return std::nullopt;
    }
    place(board, nodeId, side, slot, cobId);
    return slot;
  }
  // The free slot is found before the dynamic PDO is made, so a full list sends nothing.
  const int slot = NetworkTable::firstFreePdoSlot(node, side);
  if (slot == kNoPdoSlot) {
    showWarning(listFullText(side));
    return std::nullopt;
  }
  const std::uint32_t emptyMapping = 0;
  const std::int32_t r = HALVEX_DynamicPDO(b, n, cobId, directionCode(side), 0, &emptyMapping);
  if (r != 0) {
    showError(QStringLiteral("Dynamic PDO Cob Id failure"), r);
    return std::nullopt;
  }
  place(board, nodeId, side, slot, cobId);
  return slot;
}

void PdoOperations::place(int board, int nodeId, PdoDirection side, int slot, std::uint16_t cobId) {
  // placePdo leaves the lists to its caller, so they are created after it; the count goes up once
  // per new PDO.
  NodeOperations(c_).placePdo(board, nodeId, side, slot, cobId);
  NodeRecord &node = c_.table().node(board, nodeId);
  NetworkTable::createPdoLists(node.pdos(side)[slot], side);
  ++node.pdoCount(side);
  emit c_.pdoChanged(board, nodeId, side, slot);
  c_.selection().focus(TreeTarget::pdoItem(board, nodeId, side, slot));
  c_.selection().reshow();
}

bool PdoOperations::readdress(int board, int nodeId, PdoDirection side, int slot,
                              std::uint16_t newCobId) {
  const Busy busy;
  PdoSlot *pdo = usedPdo(c_.table(), board, nodeId, side, slot);
  if (!pdo) return false;
  const std::optional<PdoPlace> twin =
      cobIdHolder(c_.table().board(board), nodeId, side, pdo->CobId, slot);
  // The library names the PDO by COB-ID alone, so two PDOs of the same node that share a COB-ID
  // cannot be changed separately. A twin on another node is no obstacle, because the call also
  // names the node.
  if (twin && twin->nodeId == nodeId) {
    showWarning(pdoName(c_.table(), board, nodeId, side, slot) + QStringLiteral(" and ") +
                pdoName(c_.table(), board, nodeId, twin->side, twin->slot) +
                QStringLiteral(" share their COB-ID; a change cannot reach one of them alone"));
    return false;
  }
  // Checked after the twin test, with the slot's own COB-ID excluded.
  if (refused(board, nodeId, side, newCobId, slot)) return false;
  // The old COB-ID names the PDO; the call carries no direction.
  const std::int32_t r = HALVEX_ChangePDOCobID(
      static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId), pdo->CobId, newCobId);
  if (r != 0) {
    showError(QStringLiteral("Change PDO Cob Id failure"), r);
    return false;
  }
  // The record takes the new COB-ID only after the library has accepted it.
  pdo->CobId = newCobId;
  emit c_.pdoChanged(board, nodeId, side, slot);
  c_.selection().focus(TreeTarget::pdoItem(board, nodeId, side, slot));
  c_.selection().reshow();
  return true;
}

bool PdoOperations::remove(int board, int nodeId, PdoDirection side, int slot) {
  const Busy busy;
  PdoSlot *pdo = usedPdo(c_.table(), board, nodeId, side, slot);
  if (!pdo) return false;
  // Entry number 0 removes the whole PDO.
  const std::int32_t r =
      HALVEX_RemovePDO(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId),
                       pdo->CobId, directionCode(side), 0);
  if (r != 0) {
    showError(side == PdoDirection::Rx ? QStringLiteral("Remove Rx PDO Cob Id failure")
                                       : QStringLiteral("Remove Tx PDO Cob Id failure"),
              r);
    return false;
  }
  // The slot is released before the count drops, and the count stops at 0 so it cannot wrap.
  releasePdoSlot(*pdo);
  std::uint8_t &count = c_.table().node(board, nodeId).pdoCount(side);
  if (count > 0) --count;
  emit c_.pdoChanged(board, nodeId, side, slot);
  // There is no focus step here because the slot is now free; the selection is only shown again.
  c_.selection().reshow();
  return true;
}

}  // namespace hvx
