// Nodes: adding a slave to a board's master, removing it, and building or
// refreshing its records from what node discovery learns.
#ifndef HVX_UTILITY_COMMISSIONING_NODE_OPERATIONS_H
#define HVX_UTILITY_COMMISSIONING_NODE_OPERATIONS_H

#include <cstdint>

#include "model/network_table.h"

namespace hvx {

class Commissioning;
struct NodeFacts;

class NodeOperations {
 public:
  explicit NodeOperations(Commissioning &c) : c_(c) {}

  // Adds the node to the board's master: the node becomes present with
  // fresh lists (nodeAdded); 50 ms later it is built (nodeDiscovered).
  // False after a reported failure, for an id outside 1..127 or a node the
  // table already holds.
  bool add(int board, int nodeId);
  // Removes the node from the board's master and cleans up its records
  // (nodeRemoved), then re-runs the tree selection. False after a reported
  // failure or for an invalid board or id.
  bool remove(int board, int nodeId);
  // Reads guard time, I/O counts, device name, COB-IDs and every PDO's
  // mapping into the node's records (nodeDiscovered). A failed COB-ID query
  // is reported and leaves the node present but not Described.
  void build(int board, int nodeId);
  // Reads the node again; PDOs that still exist keep their slots and lines,
  // a vanished PDO's slot is freed, a new PDO takes the lowest free slot
  // (nodeDiscovered), then the tree selection runs again. Nothing for a
  // node that is not present.
  void refresh(int board, int nodeId);
  // Fills the slot for cobId: COB-ID, then mapping, transmission type and
  // event timer as far as the library and the node answer. The slot's lists
  // are the caller's (NetworkTable::createPdoLists for a new PDO).
  void placePdo(int board, int nodeId, PdoDirection side, int slot, std::uint16_t cobId);

 private:
  // The COB-ID report into the records: SYNC and EMCY COB-IDs, PDO counts
  // (at most 32, with a warning), slots kept, freed or filled; then
  // Described and nodeDiscovered.
  void storeCobIds(int board, int nodeId, const NodeFacts &facts);

  Commissioning &c_;
};

}  // namespace hvx

#endif
