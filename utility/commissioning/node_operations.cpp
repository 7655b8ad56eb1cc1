/*
 * Keeps a node's record in the network table in step with the board's master. add and remove call
 * the library first and touch the table only after a zero result. build and refresh store what
 * askNode reports and hand the COB-ID report to storeCobIds, which reconciles the PDO slots
 * through placePdo, sets Described and signals nodeDiscovered. Library failures are shown as
 * errors with the returned code.
 */
#include "commissioning/node_operations.h"

#include <QString>
#include <QThread>
#include <algorithm>

#include "HALVEX.h"
#include "commissioning/commissioning.h"
#include "dialogs/dialogs.h"
#include "discovery/node_discovery.h"

namespace hvx {
namespace {

// The reported count, or 32 with a warning when more were reported.
std::uint8_t limitedCount(std::uint8_t reported, PdoDirection side) {
  // storeCobIds uses the returned count as the length of the reported COB-ID array, so the cap
  // also bounds how many entries it reads.
  if (reported <= kPdoSlotCount) return reported;
  showWarning(side == PdoDirection::Rx ? QStringLiteral("Number of Rx PDO are more than 32!")
                                       : QStringLiteral("Number of Tx PDO are more than 32!"));
  return kPdoSlotCount;
}

void storeIdentity(NodeRecord &node, const NodeFacts &facts) {
  node.GuardTime = facts.guardTime;
  node.HeartbeatTime = facts.heartbeatTime;
  // A missing device name gives HasDeviceName 0 and an empty DeviceName, not the previous name.
  node.HasDeviceName = facts.deviceName.has_value();
  node.DeviceName = facts.deviceName.value_or(QString());
}

}  // namespace

bool NodeOperations::add(int board, int nodeId) {
  const Busy busy;
  if (!NetworkTable::validNode(board, nodeId)) return false;
  const ProgressNote note(c_, QStringLiteral("Adding Board %1 - Node %2 …").arg(board).arg(nodeId));
  const std::int32_t r =
      HALVEX_AddNode(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId));
  if (r != 0) {
    showError(QStringLiteral("Node add failure"), r);
    return false;
  }
  if (!c_.table().addNode(board, nodeId)) return false;
  emit c_.nodeAdded(board, nodeId);
  // The node needs a moment after the add before it answers queries.
  QThread::msleep(50);
  build(board, nodeId);
  return true;
}

bool NodeOperations::remove(int board, int nodeId) {
  const Busy busy;
  if (!NetworkTable::validNode(board, nodeId)) return false;
  const std::int32_t r =
      HALVEX_RemoveNode(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId));
  if (r != 0) {
    showError(QStringLiteral("Node remove failure"), r);
    return false;
  }
  c_.table().removeNode(board, nodeId);
  emit c_.nodeRemoved(board, nodeId);
  c_.selection().reshow();
  return true;
}

void NodeOperations::placePdo(int board, int nodeId, PdoDirection side, int slot,
                              std::uint16_t cobId) {
  if (!NetworkTable::validNode(board, nodeId) || !NetworkTable::validPdoSlot(slot)) return;
  PdoSlot &pdo = c_.table().node(board, nodeId).pdos(side)[slot];
  // The COB-ID is stored before the query. When the mapping cannot be read, the slot keeps its new
  // COB-ID together with its earlier mapping, transmission type and event timer.
  pdo.CobId = cobId;
  const PdoFacts facts = askPdo(board, nodeId, cobId, side);
  if (!facts.mappingRead) return;
  NetworkTable::storeMapping(pdo, facts.entryCount, facts.dataLength, facts.mapping.data());
  pdo.TxType = facts.txType;
  // Only a transmit PDO takes an event timer; a receive PDO's timer is left as it was.
  if (side == PdoDirection::Tx) pdo.EventTimer = facts.eventTimer;
}

void NodeOperations::build(int board, int nodeId) {
  if (!NetworkTable::validNode(board, nodeId)) return;
  NodeRecord &node = c_.table().node(board, nodeId);
  const NodeFacts facts = askNode(board, nodeId, true);
  storeIdentity(node, facts);
  // I/O counts are stored only here; refresh leaves them as build set them.
  node.DoCount = facts.io->doCount;
  node.DiCount = facts.io->diCount;
  node.AoCount = facts.io->aoCount;
  node.AiCount = facts.io->aiCount;
  // On a failed COB-ID query, Described is left as it was and no slot is touched.
  if (facts.cobIdResult != 0) {
    showError(QStringLiteral("Get COB ID info failure"), facts.cobIdResult);
    return;
  }
  storeCobIds(board, nodeId, facts);
}

void NodeOperations::refresh(int board, int nodeId) {
  const Busy busy;
  NodeRecord *present = c_.table().presentNode(board, nodeId);
  if (!present) return;
  NodeRecord &node = *present;
  const ProgressNote note(c_,
                          QStringLiteral("Refreshing Board %1 - Node %2 …").arg(board).arg(nodeId));
  const NodeFacts facts = askNode(board, nodeId, false);
  storeIdentity(node, facts);
  if (facts.cobIdResult != 0) {
    // The node loses its subtree, as it does when the query fails at build.
    node.Described = 0;
    emit c_.nodeDiscovered(board, nodeId);
    showError(QStringLiteral("Get COB ID info failure"), facts.cobIdResult);
    return;
  }
  storeCobIds(board, nodeId, facts);
  c_.selection().reshow();
}

void NodeOperations::storeCobIds(int board, int nodeId, const NodeFacts &facts) {
  NodeRecord &node = c_.table().node(board, nodeId);
  node.SyncCobId = facts.syncCobId;
  node.EmcyCobId = facts.emcyCobId;
  for (PdoDirection side : {PdoDirection::Rx, PdoDirection::Tx}) {
    const bool rx = side == PdoDirection::Rx;
    const std::uint8_t count = limitedCount(rx ? facts.rxCount : facts.txCount, side);
    // pdoCount holds the reported count after the cap, not the number of slots that end up used.
    node.pdoCount(side) = count;
    const std::uint16_t *reported = rx ? facts.rx.data() : facts.tx.data();
    const std::uint16_t *reportedEnd = reported + count;
    auto &pdos = node.pdos(side);
    // Slots in use (a refresh): placed again while still reported, their
    // lists kept; freed otherwise.
    for (int slot = 0; slot < kPdoSlotCount; ++slot) {
      if (!pdos[slot].used()) continue;
      // Example: slots 0 and 1 hold 0x181 and 0x281 and the report is {0x281, 0x381}. Slot 0 is
      // freed and slot 1 is placed again, keeping its lists. The next loop then puts 0x381 into
      // slot 0.
      if (std::find(reported, reportedEnd, pdos[slot].CobId) != reportedEnd) {
        placePdo(board, nodeId, side, slot, pdos[slot].CobId);
      } else {
        NetworkTable::freePdoSlot(pdos[slot]);
      }
    }
    // New COB-IDs, in report order, into the lowest free slots (a build
    // thus fills slots 0, 1, 2, ...), with fresh lists.
    for (const std::uint16_t *cobId = reported; cobId != reportedEnd; ++cobId) {
      // COB-ID 0 is skipped because it marks a free slot. A COB-ID already in a slot is also
      // skipped, which covers those just kept.
      if (*cobId == 0 || NetworkTable::pdoSlotByCobId(node, side, *cobId) != kNoPdoSlot) continue;
      const int slot = NetworkTable::firstFreePdoSlot(node, side);
      // When no slot is free, the remaining new COB-IDs are dropped.
      if (slot == kNoPdoSlot) break;
      placePdo(board, nodeId, side, slot, *cobId);
      NetworkTable::createPdoLists(pdos[slot], side);
    }
  }
  // Set only after both directions are stored.
  node.Described = 1;
  emit c_.nodeDiscovered(board, nodeId);
}

}  // namespace hvx
