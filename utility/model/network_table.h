// The network table: the utility's picture of every board, node and PDO it
// drives, with the per-node and per-PDO message lists.
//
// 16 BoardRecord (indexed by switch number) x 128 NodeRecord (indexed by
// node id; id 0 is never used) x 32 receive + 32 transmit PdoSlot. The
// table is one fixed block of about 10 MB that is never resized: allocate it
// once (a static object or std::make_unique), not on the stack. Adding a
// node or PDO allocates only its lists.
//
// Lists are owned by their record (std::unique_ptr<TextList>): created when
// the node is added or the PDO placed, destroyed when the node is removed,
// its board closed or the slot freed. A TextListModel showing a list that is
// destroyed detaches itself, so no view reads a destroyed list.
//
// Count displays are not stored: a list's line count (TextList::count(),
// TextListModel::countChanged) is what a "Message Cnt" display shows.
//
// The table knows nothing of the windows: the network tree is drawn from it
// (a node's subtree exists while the node is Present and Described) and its
// items carry their board, node and slot as item data.
//
// Thread contract: the table and everything in it belong to the
// user-interface thread. Receive workers never touch it; their polls run on
// the user-interface thread.
#ifndef HVX_UTILITY_MODEL_NETWORK_TABLE_H
#define HVX_UTILITY_MODEL_NETWORK_TABLE_H

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "canopen/nmt.h"
#include "model/received_store.h"
#include "model/text_list.h"

namespace hvx {

constexpr int kBoardCount = 16;
constexpr int kNodeCount = 128;
constexpr int kPdoSlotCount = 32;
constexpr int kEmcyTextCount = 10;
constexpr int kSyncSlotCount = 5;
constexpr int kMappingEntryCount = 8;
// Returned by the PDO slot lookups when no slot qualifies.
constexpr int kNoPdoSlot = kPdoSlotCount;

enum class PdoDirection { Rx, Tx };

// NodeRecord::NmtState before the node is added: no state known. Otherwise
// it holds one of canopen/nmt.h's states.
constexpr std::uint8_t kNmtNone = 0;

// One PDO slot of a node: the PDO placed there (COB-ID, parameters,
// mapping) and its message lists.
struct PdoSlot {
  std::uint16_t CobId = 0;  // 0 marks a free slot
  std::uint8_t TxType = 0;
  std::uint16_t EventTimer = 0;  // transmit PDOs only
  std::uint8_t EntryCount = 0;
  std::uint8_t DataLength = 0;
  std::array<std::uint8_t, kMappingEntryCount> EntryBits{};
  std::array<std::uint8_t, kMappingEntryCount> EntrySubIndex{};
  std::array<std::uint8_t, kMappingEntryCount> EntryIndexLo{};
  std::array<std::uint8_t, kMappingEntryCount> EntryIndexHi{};
  // Receive PDOs: history of sent messages (unsorted).
  std::unique_ptr<TextList> HistoryList;
  // Receive PDOs: prepared messages (unsorted). Transmit PDOs: received
  // messages (sorted); its count is the "Message Cnt" display.
  std::unique_ptr<TextList> MsgList;
  // Receive PDOs: horizontal extent of MsgList in pixels (list_extent.h).
  int MsgExtent = 0;

  bool used() const { return CobId != 0; }
};

struct NodeRecord {
  std::uint8_t Present = 0;
  std::uint8_t DoCount = 0;
  std::uint8_t AoCount = 0;
  std::uint8_t DiCount = 0;
  std::uint8_t AiCount = 0;
  // 1 once the node's COB-IDs are known (discovery's COB-ID query answered):
  // only then has the node a subtree in the network tree.
  std::uint8_t Described = 0;
  // Device name (object 0x1008) and whether it could be read.
  std::uint8_t HasDeviceName = 0;
  QString DeviceName;
  std::uint16_t SyncCobId = 0;
  std::uint16_t EmcyCobId = 0;
  std::uint8_t EmcyCount = 0;  // valid texts in EmcyTexts, 0..10
  std::uint8_t EmcyHead = 0;   // index of the oldest text, 0..9
  std::array<QString, kEmcyTextCount> EmcyTexts;
  std::uint8_t RxPdoCount = 0;
  std::array<PdoSlot, kPdoSlotCount> RxPdo;
  std::unique_ptr<TextList> RxMsgList;      // sorted
  std::unique_ptr<TextList> RxHistoryList;  // sorted
  std::uint8_t TxPdoCount = 0;
  std::array<PdoSlot, kPdoSlotCount> TxPdo;
  // Every received PDO message of the node (sorted); its count is the
  // node's "Message Cnt" display.
  std::unique_ptr<TextList> TxMsgList;
  // The node's received messages, each kept once for TxMsgList and its
  // transmit PDO's MsgList (made with the first message; the lists keep it
  // alive as long as they refer to it).
  std::shared_ptr<ReceivedStore> Received;
  std::unique_ptr<TextList> SdoList;          // sorted
  std::unique_ptr<TextList> SdoResponseList;  // unsorted
  std::uint32_t SdoResponseCount = 0;
  std::uint16_t GuardTime = 0;
  std::uint16_t HeartbeatTime = 0;  // producer heartbeat time (0x1017) read at node add
  std::uint8_t NmtState = kNmtNone;

  std::array<PdoSlot, kPdoSlotCount> &pdos(PdoDirection d) {
    return d == PdoDirection::Rx ? RxPdo : TxPdo;
  }
  const std::array<PdoSlot, kPdoSlotCount> &pdos(PdoDirection d) const {
    return d == PdoDirection::Rx ? RxPdo : TxPdo;
  }
  std::uint8_t &pdoCount(PdoDirection d) { return d == PdoDirection::Rx ? RxPdoCount : TxPdoCount; }
  std::uint8_t pdoCount(PdoDirection d) const {
    return d == PdoDirection::Rx ? RxPdoCount : TxPdoCount;
  }
};

struct SyncSlot {
  std::uint16_t CobId = 0;  // 0: entry unused
  std::uint32_t PeriodMs = 0;
};

struct BoardRecord {
  std::uint8_t Detected = 0;
  std::uint8_t Active = 0;
  std::uint8_t NodeCount = 0;  // nodes with Present = 1
  std::uint8_t BaudIndex = 0;  // 0..7: 10 K .. 1000 K bps
  // Received EMCY lines of the board (unsorted); exists for every detected
  // board from detection to exit.
  std::unique_ptr<TextList> EmcyList;
  std::array<SyncSlot, kSyncSlotCount> SyncSlots{};
  std::array<NodeRecord, kNodeCount> Nodes;
};

class NetworkTable {
 public:
  NetworkTable() = default;
  NetworkTable(const NetworkTable &) = delete;
  NetworkTable &operator=(const NetworkTable &) = delete;

  // Board by switch number 0..15 (not checked: callers pass valid numbers;
  // use validBoard() for numbers from outside).
  BoardRecord &board(int switchNo) { return boards_[switchNo]; }
  const BoardRecord &board(int switchNo) const { return boards_[switchNo]; }
  NodeRecord &node(int switchNo, int nodeId) { return boards_[switchNo].Nodes[nodeId]; }
  const NodeRecord &node(int switchNo, int nodeId) const { return boards_[switchNo].Nodes[nodeId]; }
  static bool validBoard(int switchNo) { return switchNo >= 0 && switchNo < kBoardCount; }
  static bool validNodeId(int nodeId) { return nodeId >= 1 && nodeId < kNodeCount; }
  // A board and node id the table has a record for (numbers from outside).
  static bool validNode(int switchNo, int nodeId) {
    return validBoard(switchNo) && validNodeId(nodeId);
  }
  static bool validPdoSlot(int slot) { return slot >= 0 && slot < kPdoSlotCount; }
  // Whether the board number is valid and that board is on line.
  bool activeBoard(int switchNo) const { return validBoard(switchNo) && boards_[switchNo].Active; }
  // The node's record when the numbers are valid and the node is present;
  // nullptr otherwise.
  NodeRecord *presentNode(int switchNo, int nodeId) {
    if (!validNode(switchNo, nodeId)) return nullptr;
    NodeRecord &record = node(switchNo, nodeId);
    return record.Present ? &record : nullptr;
  }
  const NodeRecord *presentNode(int switchNo, int nodeId) const {
    if (!validNode(switchNo, nodeId)) return nullptr;
    const NodeRecord &record = node(switchNo, nodeId);
    return record.Present ? &record : nullptr;
  }

  // Initial state: no board detected or active, no node present, every
  // COB-ID, guard time and NMT state 0, no EMCY text, no list. Lists and
  // references of an earlier use are dropped (tree items must be gone).
  void initialState();

  // A board with this switch number was found at start-up: Detected = 1,
  // its EmcyList is created (empty), its SYNC slots zeroed. Worker creation
  // is the caller's. False for an invalid number.
  bool detectBoard(int switchNo);

  // Board brought on line: Active = 1, NodeCount = 0, BaudIndex.
  void activateBoard(int switchNo, std::uint8_t baudIndex);

  // Board taken off line: every present node is cleaned up as by
  // removeNode(); every node of the board loses its EMCY texts (EmcyCount,
  // EmcyHead 0, texts emptied), also one removed earlier;
  // Active, NodeCount and BaudIndex become 0, EmcyList is emptied. Pause
  // the board's worker first.
  void closeBoard(int switchNo);

  // Node added to the master: Present = 1, NmtState = operational,
  // NodeCount + 1, fresh empty lists (RxMsgList, RxHistoryList, TxMsgList,
  // SdoList sorted; SdoResponseList unsorted), SdoResponseCount = 0.
  // False (and no change) for an invalid id or a node already present.
  bool addNode(int switchNo, int nodeId);

  // Node removed from the master: Present = 0, NodeCount - 1, the node's
  // five lists destroyed, GuardTime and NmtState 0, every used PDO slot
  // freed (counts end at 0), Described 0. EmcyCount, EmcyHead, EmcyTexts,
  // SyncCobId and EmcyCobId stay. False if the node was not present.
  bool removeNode(int switchNo, int nodeId);

  // PDO slot freeing: CobId = 0, DataLength = 0, the slot's lists destroyed. The node's PDO count
  // is the caller's (removeNode() decrements it, a refresh takes the reported count).
  static void freePdoSlot(PdoSlot &pdo);

  // Creates the slot's fresh lists: receive PDOs MsgList and HistoryList
  // (both unsorted), transmit PDOs MsgList (sorted). Replaces any old ones.
  static void createPdoLists(PdoSlot &pdo, PdoDirection direction);

  // The node's RxMsgList anew from the prepared messages of all its used
  // receive PDOs (slot order; the list keeps them sorted).
  static void gatherRxMessages(NodeRecord &node);

  // Stores a mapping query's answer: EntryCount, DataLength, and entry k's
  // four bytes (bit length, sub-index, index low, index high) into element k
  // of EntryBits, EntrySubIndex, EntryIndexLo and EntryIndexHi. A count
  // above 8 entries or a length above 8 bytes is stored as 8: a PDO holds no
  // more, and the arrays and data inputs have 8 places.
  static void storeMapping(PdoSlot &pdo, std::uint8_t entryCount, std::uint8_t dataLength,
                           const std::uint32_t *mapping);

  // Lookup 1: switch number of the k-th board (k from 0, switch numbers
  // ascending) that is detected and active; nullopt when there is none.
  std::optional<int> activeBoardAt(int k) const;
  // Lookup 2: the same over detected boards that are not active.
  std::optional<int> idleBoardAt(int k) const;
  // Lowest detected and active switch number; nullopt when none is.
  std::optional<int> lowestActiveBoard() const;
  // True while at least one board is on line (the tree is not empty).
  bool anyBoardActive() const { return lowestActiveBoard().has_value(); }

  // Lookup 3: lowest slot index whose CobId is 0; kNoPdoSlot when all are used.
  static int firstFreePdoSlot(const NodeRecord &node, PdoDirection direction);
  // Lookup 4: lowest slot index whose CobId equals cobId; kNoPdoSlot when
  // none does (and always for cobId 0, which marks free slots).
  static int pdoSlotByCobId(const NodeRecord &node, PdoDirection direction, std::uint16_t cobId);

  // Stores an EMCY text in the node's ring of the last ten: while fewer than
  // ten are held it goes to index EmcyCount (EmcyHead 0), afterwards it
  // overwrites the oldest and EmcyHead advances.
  static void addEmcyText(NodeRecord &node, const QString &text);
  // The node's EMCY texts, oldest first.
  static QStringList emcyTexts(const NodeRecord &node);

 private:
  static void cleanUpNode(NodeRecord &node);

  std::array<BoardRecord, kBoardCount> boards_;
};

}  // namespace hvx

#endif
