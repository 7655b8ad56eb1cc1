// SYNC and EMCY: collecting the boards' emergency messages, clearing a
// board's EMCY list, changing a node's SYNC and EMCY COB-IDs, and sending a
// SYNC once or cyclically.
#ifndef HVX_UTILITY_COMMISSIONING_SYNC_EMCY_OPERATIONS_H
#define HVX_UTILITY_COMMISSIONING_SYNC_EMCY_OPERATIONS_H

#include <cstdint>

namespace hvx {

class Commissioning;

// Longest SYNC period in ms: the library takes it in 0.1 ms in 32 bits.
constexpr std::uint32_t kMaxSyncPeriodMs = 0xFFFFFFFFu / 10;

class SyncEmcyOperations {
 public:
  explicit SyncEmcyOperations(Commissioning &c) : c_(c) {}

  // One EMCY timer tick: every active board's waiting messages go to the
  // board's EMCY list and the sending node's ring of ten (with the arrival
  // date and time the library recorded). Failed reads are skipped silently.
  // Emits emcyCollected per board that got lines and re-runs the tree
  // selection once when any did. Returns the number of lines filed.
  int collectEmcy();
  // Empties the board's EMCY list; the nodes' rings stay.
  void clearBoardEmcy(int board);
  // Gives the node a new EMCY (SYNC) COB-ID; on success the node's record
  // holds its low 16 bits, nodeChanged is emitted (the tree item follows)
  // and the tree selection runs again. False after a reported failure or
  // for an invalid board or id.
  bool changeEmcyCobId(int board, int nodeId, std::uint32_t cobId);
  bool changeSyncCobId(int board, int nodeId, std::uint32_t cobId);
  // Sends the SYNC cobId once (periodMs 0, which also ends its cyclic
  // transmission) or every periodMs; the board's SyncSlots record it
  // (syncChanged) and the tree selection runs again. False after a reported
  // failure, for an invalid board or a period above kMaxSyncPeriodMs.
  bool sendSync(int board, std::uint16_t cobId, std::uint32_t periodMs);

 private:
  Commissioning &c_;
};

}  // namespace hvx

#endif
