// Rules of the PDO operations that do not depend on a window: where a new
// PDO is offered, the direction byte the library takes, which COB-IDs a PDO
// may take, how transmission type and event timer affect each other, and
// what freeing a slot clears.
//
// Thread contract: pure functions on records of the user-interface thread.
#ifndef HVX_UTILITY_MODEL_PDO_RULES_H
#define HVX_UTILITY_MODEL_PDO_RULES_H

#include <cstdint>
#include <optional>

#include "canopen/objects.h"
#include "canopen/pdo.h"
#include "model/network_table.h"

namespace hvx {

// A new PDO is offered to the communication parameter objects 0x1400 + i
// (receive) or 0x1800 + i (transmit), i = 0 .. kInstallAttempts - 1, in turn.
constexpr int kInstallAttempts = 16;
constexpr std::uint16_t installIndex(PdoDirection direction, int attempt) {
  return static_cast<std::uint16_t>(
      (direction == PdoDirection::Rx ? canopen::kRpdoCommunication : canopen::kTpdoCommunication) +
      attempt);
}

// Direction byte of the library's PDO calls: 0 receive, 1 transmit.
constexpr std::uint8_t directionCode(PdoDirection direction) {
  return direction == PdoDirection::Rx ? 0 : 1;
}

// A used PDO slot of a board: node, side and slot.
struct PdoPlace {
  int nodeId = 0;
  PdoDirection side = PdoDirection::Rx;
  int slot = 0;
  bool operator==(const PdoPlace &) const = default;
};

// The PDO that already holds cobId, so that a PDO of node nodeId on side
// may not take it: any other PDO of the same node (either side; the master
// addresses a node's PDOs by COB-ID alone), and for a transmit PDO any
// transmit PDO of another present node of the board (two senders of one
// identifier collide on the bus). Receive PDOs of different nodes may
// share a COB-ID: that is how several nodes listen to one message. own is
// the slot of the PDO being re-addressed (kNoPdoSlot for a new PDO); it
// never counts as a holder. nullopt when cobId is free for that PDO.
std::optional<PdoPlace> cobIdHolder(const BoardRecord &board, int nodeId, PdoDirection side,
                                    std::uint16_t cobId, int own = kNoPdoSlot);

// Record update after the slave took a transmission type: TxType = type, and
// a transmit PDO with a type other than 0 loses its event timer. True when
// the event timer was cleared.
bool applyTxType(PdoSlot &pdo, PdoDirection direction, std::uint8_t type);

// Record update after the slave took an event timer: EventTimer = ms, and a
// transmit PDO with a timer other than 0 becomes event-driven (canopen::pdo::kEventProfile). True
// when the transmission type was changed so.
bool applyEventTimer(PdoSlot &pdo, PdoDirection direction, std::uint16_t ms);

// Frees a used slot after the slave dropped its PDO: entries 0 .. EntryCount
// - 1 are zeroed (those beyond stay as they are), EntryCount and CobId become
// 0 and the slot's lists are destroyed. The node's PDO count is the caller's.
void releasePdoSlot(PdoSlot &pdo);

}  // namespace hvx

#endif
