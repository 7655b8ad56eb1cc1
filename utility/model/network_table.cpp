/*
 * Implements the NetworkTable's state changes and lookups over its fixed arrays of boards, nodes
 * and PDO slots. Lists are made on the heap by newList when a board is detected, a node added or
 * PDO lists created, and destroyed by reset when a node is removed, its board closed or a slot
 * freed. removeNode and closeBoard share cleanUpNode, so a node leaves the same state either way.
 * Callers detect a board before activating it and close it to take it off line.
 */
#include "model/network_table.h"

#include "canopen/objects.h"
#include "canopen/pdo.h"

#include <QStringList>

#include <algorithm>

namespace hvx {

namespace {

// One heap list in the given order, owned by the record that stores the pointer.
std::unique_ptr<TextList> newList(TextList::Order order) {
  return std::make_unique<TextList>(order);
}

}  // namespace

// Assigning a default NodeRecord drops every list, the Received share and the EMCY ring of the
// node in one step.
void NetworkTable::initialState() {
  for (BoardRecord &board : boards_) {
    board.Detected = 0;
    board.Active = 0;
    board.NodeCount = 0;
    board.BaudIndex = 0;
    board.EmcyList.reset();
    board.SyncSlots = {};
    for (NodeRecord &node : board.Nodes)
      node = NodeRecord{};
  }
}

// An existing EmcyList is kept rather than replaced, so a second detection leaves the same list
// object in place.
bool NetworkTable::detectBoard(int switchNo) {
  if (!validBoard(switchNo)) return false;
  BoardRecord &board = boards_[switchNo];
  board.Detected = 1;
  if (!board.EmcyList) board.EmcyList = newList(TextList::Order::Unsorted);
  board.SyncSlots = {};
  return true;
}

// The switch number is not checked here, unlike in detectBoard.
void NetworkTable::activateBoard(int switchNo, std::uint8_t baudIndex) {
  BoardRecord &board = boards_[switchNo];
  board.Active = 1;
  board.NodeCount = 0;
  board.BaudIndex = baudIndex;
}

void NetworkTable::closeBoard(int switchNo) {
  BoardRecord &board = boards_[switchNo];
  // Starts at 1 because node id 0 is never used.
  for (int id = 1; id < kNodeCount; ++id) {
    NodeRecord &node = board.Nodes[id];
    // Only present nodes have lists to drop, but the EMCY reset below runs for every node.
    if (node.Present) cleanUpNode(node);
    // The EMCY history goes with the board (a removed node only keeps it
    // while its board stays on line), also that of nodes removed earlier.
    node.EmcyCount = 0;
    node.EmcyHead = 0;
    node.EmcyTexts = {};
  }
  board.Active = 0;
  board.NodeCount = 0;
  board.BaudIndex = 0;
  // Emptied, not destroyed: the board's EMCY list lives from detection to exit.
  if (board.EmcyList) board.EmcyList->clear();
}

bool NetworkTable::addNode(int switchNo, int nodeId) {
  if (!validNode(switchNo, nodeId)) return false;
  BoardRecord &board = boards_[switchNo];
  NodeRecord &node = board.Nodes[nodeId];
  // A duplicate add is refused before anything changes, so NodeCount is not counted twice and
  // existing lists are not replaced.
  if (node.Present) return false;
  node.Present = 1;
  node.NmtState = canopen::kStateOperational;
  ++board.NodeCount;
  node.RxMsgList = newList(TextList::Order::Sorted);
  node.RxHistoryList = newList(TextList::Order::Sorted);
  node.SdoList = newList(TextList::Order::Sorted);
  node.TxMsgList = newList(TextList::Order::Sorted);
  node.SdoResponseList = newList(TextList::Order::Unsorted);
  node.SdoResponseCount = 0;
  return true;
}

bool NetworkTable::removeNode(int switchNo, int nodeId) {
  if (!validNode(switchNo, nodeId)) return false;
  BoardRecord &board = boards_[switchNo];
  NodeRecord &node = board.Nodes[nodeId];
  if (!node.Present) return false;
  cleanUpNode(node);
  // The guard keeps the unsigned count from wrapping below 0.
  if (board.NodeCount > 0) --board.NodeCount;
  return true;
}

// Everything node removal and board close share. The slots are walked in
// index order; all 32 are looked at (not only until the count reaches 0) so
// that a count that disagrees with the slots can never leave a used slot,
// and its lists, behind an absent node.
void NetworkTable::cleanUpNode(NodeRecord &node) {
  node.Present = 0;
  node.RxMsgList.reset();
  node.RxHistoryList.reset();
  node.TxMsgList.reset();
  // Drops only this node's share of the store; lists still referring to it keep it alive.
  node.Received.reset();
  node.SdoList.reset();
  node.SdoResponseList.reset();
  node.GuardTime = 0;
  node.HeartbeatTime = 0;
  node.NmtState = kNmtNone;
  for (PdoDirection direction : {PdoDirection::Rx, PdoDirection::Tx}) {
    std::uint8_t &count = node.pdoCount(direction);
    for (PdoSlot &pdo : node.pdos(direction)) {
      if (!pdo.used()) continue;
      freePdoSlot(pdo);
      // Decrements stop at 0, and the count is forced to 0 below even if it disagreed with the
      // slots.
      if (count > 0) --count;
    }
    count = 0;
  }
  node.Described = 0;
}

void NetworkTable::freePdoSlot(PdoSlot &pdo) {
  // CobId 0 is what marks the slot free; TxType, EventTimer and the mapping arrays are left as
  // they were.
  pdo.CobId = 0;
  pdo.DataLength = 0;
  pdo.MsgList.reset();
  pdo.HistoryList.reset();
  pdo.MsgExtent = 0;
}

void NetworkTable::createPdoLists(PdoSlot &pdo, PdoDirection direction) {
  pdo.MsgExtent = 0;
  if (direction == PdoDirection::Rx) {
    pdo.MsgList = newList(TextList::Order::Unsorted);
    pdo.HistoryList = newList(TextList::Order::Unsorted);
  } else {
    pdo.MsgList = newList(TextList::Order::Sorted);
    // A transmit PDO has no history, so any old one is dropped.
    pdo.HistoryList.reset();
  }
}

void NetworkTable::gatherRxMessages(NodeRecord &node) {
  if (!node.RxMsgList) return;
  node.RxMsgList->clear();
  int seen = 0;
  // The walk stops after RxPdoCount used slots, so the count must match the used slots for every
  // prepared message to be gathered.
  for (int slot = 0; slot < kPdoSlotCount && seen < node.RxPdoCount; ++slot) {
    const PdoSlot &pdo = node.RxPdo[slot];
    if (!pdo.used()) continue;
    ++seen;
    // A used slot without a MsgList still counts as seen.
    if (!pdo.MsgList) continue;
    for (const QString &line : pdo.MsgList->lines())
      node.RxMsgList->add(line);
  }
}

void NetworkTable::storeMapping(PdoSlot &pdo, std::uint8_t entryCount, std::uint8_t dataLength,
                                const std::uint32_t *mapping) {
  pdo.EntryCount = std::min<std::uint8_t>(entryCount, kMappingEntryCount);
  pdo.DataLength = std::min<std::uint8_t>(dataLength, canopen::pdo::kMaxBytes);
  // A null mapping stores only the two counts.
  for (int k = 0; k < pdo.EntryCount && mapping; ++k) {
    const std::uint32_t entry = mapping[k];
    const std::uint16_t index = canopen::pdo::entryIndex(entry);
    pdo.EntryBits[k] = canopen::pdo::entryBits(entry);
    pdo.EntrySubIndex[k] = canopen::pdo::entrySub(entry);
    pdo.EntryIndexLo[k] = canopen::indexLow(index);
    pdo.EntryIndexHi[k] = canopen::indexHigh(index);
  }
}

std::optional<int> NetworkTable::activeBoardAt(int k) const {
  if (k < 0) return std::nullopt;
  for (int s = 0; s < kBoardCount; ++s) {
    // The post-decrement counts down over qualifying boards only: with boards 2, 5 and 9 active
    // and k = 1, board 2 makes k 0 and board 5 is returned.
    if (boards_[s].Detected && boards_[s].Active && k-- == 0) return s;
  }
  return std::nullopt;
}

std::optional<int> NetworkTable::idleBoardAt(int k) const {
  if (k < 0) return std::nullopt;
  for (int s = 0; s < kBoardCount; ++s) {
    if (boards_[s].Detected && !boards_[s].Active && k-- == 0) return s;
  }
  return std::nullopt;
}

std::optional<int> NetworkTable::lowestActiveBoard() const {
  return activeBoardAt(0);
}

int NetworkTable::firstFreePdoSlot(const NodeRecord &node, PdoDirection direction) {
  const auto &pdos = node.pdos(direction);
  for (int slot = 0; slot < kPdoSlotCount; ++slot) {
    if (!pdos[slot].used()) return slot;
  }
  return kNoPdoSlot;
}

int NetworkTable::pdoSlotByCobId(const NodeRecord &node, PdoDirection direction,
                                 std::uint16_t cobId) {
  // Without this, cobId 0 would match the first free slot.
  if (cobId == 0) return kNoPdoSlot;
  const auto &pdos = node.pdos(direction);
  for (int slot = 0; slot < kPdoSlotCount; ++slot) {
    if (pdos[slot].CobId == cobId) return slot;
  }
  return kNoPdoSlot;
}

void NetworkTable::addEmcyText(NodeRecord &node, const QString &text) {
  // Filling phase: texts go in arrival order and the oldest stays at index 0.
  if (node.EmcyCount < kEmcyTextCount) {
    node.EmcyTexts[node.EmcyCount] = text;
    ++node.EmcyCount;
    node.EmcyHead = 0;
    return;
  }
  // Full ring: the text overwrites the oldest, so with head 3 it goes to index 3 and head becomes
  // 4, which is now the oldest.
  const int head = node.EmcyHead % kEmcyTextCount;
  node.EmcyTexts[head] = text;
  node.EmcyHead = static_cast<std::uint8_t>((head + 1) % kEmcyTextCount);
}

QStringList NetworkTable::emcyTexts(const NodeRecord &node) {
  QStringList texts;
  // Reading from EmcyHead gives the oldest first in both phases, since the head stays 0 while
  // filling.
  const int count = node.EmcyCount < kEmcyTextCount ? node.EmcyCount : kEmcyTextCount;
  for (int k = 0; k < count; ++k)
    texts.append(node.EmcyTexts[(node.EmcyHead + k) % kEmcyTextCount]);
  return texts;
}

}  // namespace hvx
