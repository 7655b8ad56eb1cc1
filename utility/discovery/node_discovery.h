// Node discovery and refresh: asks a node (by SDO) and the library (COB-IDs,
// PDO mapping) what the node is, fills its records and builds its subtree.
//
// Thread contract: user-interface thread only; every call blocks it while the
// library waits for the node's answers.
#ifndef HVX_UTILITY_DISCOVERY_NODE_DISCOVERY_H
#define HVX_UTILITY_DISCOVERY_NODE_DISCOVERY_H

#include <QString>
#include <cstdint>
#include <optional>

#include "model/network_table.h"

class THVX_Utility;
class QTreeWidgetItem;

namespace hvx {

class NodeDiscovery {
 public:
  explicit NodeDiscovery(THVX_Utility &main);

  // After a successful node add: reads guard time, I/O counts, device name,
  // COB-IDs and every PDO's mapping, and builds the node's subtree.
  void build(int board, int nodeId);
  // Re-reads the node; PDOs that still exist keep their slots and lines, a
  // vanished PDO's slot is freed, a new PDO takes the lowest free slot. Ends
  // by running the tree selection handler. Does nothing for a node that is
  // not present.
  void refresh(int board, int nodeId);
  // Fills slot `slot` of the node's receive or transmit PDOs for cobId: tree
  // item under the folder, mapping, transmission type and event timer.
  void placePdo(int board, int nodeId, std::uint16_t cobId, int slot, PdoDirection direction);
  // Deletes the node's subtree if it has one and forgets every reference into it.
  void deleteNodeItems(NodeRecord &node);

 private:
  struct CobIdReport;

  // Numeric SDO read: the value in bytes 4 (and 5) of an answer that is not
  // an abort; nullopt otherwise.
  std::optional<std::uint16_t> readNumber(int board, int nodeId, std::uint16_t index,
                                          std::uint8_t subIndex, bool twoBytes);
  // "Node %d: %s" with the device name, or "Node " + id.
  QString nodeLabel(int board, int nodeId);
  void readIoCounts(NodeRecord &node, int board, int nodeId);
  // Adds the node item and its CSYNC, EMCY and "Rx PDO:" items.
  void addNodeItems(int board, NodeRecord &node, const QString &label, std::uint16_t syncCobId,
                    std::uint16_t emcyCobId);
  std::uint8_t limitedCount(std::uint8_t reported, PdoDirection direction);
  // Refresh of one side: reused, freed and new slots.
  void refreshSide(int board, int nodeId, const std::uint16_t *reported, int count,
                   PdoDirection direction);
  void finishTree(QTreeWidgetItem *nodeItem);

  THVX_Utility &main_;
};

}  // namespace hvx

#endif
