/*
 * Implements the window-free PDO rules on board records. cobIdHolder searches the node's own two
 * sides with slotHolding and then, for a transmit PDO only, the transmit PDOs of other present
 * nodes. The other functions write one field after the slave accepted it and adjust the partner
 * field. releasePdoSlot clears the mapping bytes before the network table frees the slot.
 */
#include "model/pdo_rules.h"

#include <algorithm>

namespace hvx {

namespace {

// First used slot on side whose CobId equals cobId, not counting the one slot named by except.
std::optional<int> slotHolding(const NodeRecord &node, PdoDirection side, std::uint16_t cobId,
                               int except) {
  const auto &pdos = node.pdos(side);
  for (int slot = 0; slot < kPdoSlotCount; ++slot) {
    if (slot != except && pdos[slot].used() && pdos[slot].CobId == cobId) return slot;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PdoPlace> cobIdHolder(const BoardRecord &board, int nodeId, PdoDirection side,
                                    std::uint16_t cobId, int own) {
  // A CobId of 0 is what releasePdoSlot leaves behind, so 0 is never reported as taken. An invalid
  // node id yields no holder either.
  if (cobId == 0 || !NetworkTable::validNodeId(nodeId)) return std::nullopt;
  const NodeRecord &node = board.Nodes[nodeId];
  // The own side is searched first, leaving out own. The opposite side is searched with nothing
  // left out, because own is a slot number on side only. Example: Rx slot 2 re-addressed to 0x181
  // is still refused when Tx slot 2 holds 0x181.
  for (PdoDirection s : {side, side == PdoDirection::Rx ? PdoDirection::Tx : PdoDirection::Rx}) {
    if (const auto slot = slotHolding(node, s, cobId, s == side ? own : kNoPdoSlot))
      return PdoPlace{nodeId, s, *slot};
  }
  // Receive PDOs of different nodes may share an identifier, so only a transmit search goes on to
  // other nodes.
  if (side != PdoDirection::Tx) return std::nullopt;
  // The search starts at id 1 and skips nodeId, whose slots were already searched on both sides.
  for (int other = 1; other < kNodeCount; ++other) {
    if (other == nodeId || !board.Nodes[other].Present) continue;
    if (const auto slot = slotHolding(board.Nodes[other], PdoDirection::Tx, cobId, kNoPdoSlot))
      return PdoPlace{other, PdoDirection::Tx, *slot};
  }
  return std::nullopt;
}

bool applyTxType(PdoSlot &pdo, PdoDirection direction, std::uint8_t type) {
  pdo.TxType = type;
  // TxType is stored on either side. The return value reports only whether EventTimer was changed.
  if (direction != PdoDirection::Tx || type == 0) return false;
  pdo.EventTimer = 0;
  return true;
}

bool applyEventTimer(PdoSlot &pdo, PdoDirection direction, std::uint16_t ms) {
  pdo.EventTimer = ms;
  if (direction != PdoDirection::Tx || ms == 0) return false;
  // This mirrors applyTxType: a nonzero transmit timer forces the event-driven type.
  pdo.TxType = canopen::pdo::kEventProfile;
  return true;
}

void releasePdoSlot(PdoSlot &pdo) {
  // Clamping keeps an EntryCount above the array size inside the four entry arrays.
  const int count = std::min<int>(pdo.EntryCount, kMappingEntryCount);
  for (auto *entries : {&pdo.EntryBits, &pdo.EntrySubIndex, &pdo.EntryIndexLo, &pdo.EntryIndexHi})
    std::fill(entries->begin(), entries->begin() + count, std::uint8_t{0});
  pdo.EntryCount = 0;
  NetworkTable::freePdoSlot(pdo);
}

}  // namespace hvx
