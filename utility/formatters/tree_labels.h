// Labels of the network tree's items, built from the table's records.
#ifndef HVX_UTILITY_FORMATTERS_TREE_LABELS_H
#define HVX_UTILITY_FORMATTERS_TREE_LABELS_H

#include <QString>
#include <cstdint>

namespace hvx {

struct NodeRecord;

// "CANopen Master Board %02d"
QString boardItemLabel(int board);
// "Node %d: %s" with the device name, or "Node " + id when it was not read.
QString nodeItemLabel(int nodeId, const NodeRecord &node);
// "CSYNC ID: 0x%X", "EMCY ID: 0x%X"
QString syncItemLabel(std::uint16_t cobId);
QString emcyItemLabel(std::uint16_t cobId);
// "Rx PDO:", "Tx PDO:"
QString rxFolderLabel();
QString txFolderLabel();
// "0x%X"
QString pdoItemLabel(std::uint16_t cobId);

}  // namespace hvx

#endif
