/*
 * Builds the display texts of the network tree's items from board numbers, node records and
 * COB-IDs, each with a printf-style pattern, so identifiers come out as upper-case hexadecimal.
 */
#include "formatters/tree_labels.h"

#include "formatters/pdo_lines.h"
#include "model/network_table.h"

namespace hvx {

QString boardItemLabel(int board) {
  return QString::asprintf("CANopen Master Board %02d", board);
}

QString nodeItemLabel(int nodeId, const NodeRecord &node) {
  // A node whose device name was not read is labelled by its number alone: node 5 gives "Node 5".
  if (!node.HasDeviceName) return QStringLiteral("Node ") + QString::number(nodeId);
  return QString::asprintf("Node %d: ", nodeId) + node.DeviceName;
}

QString syncItemLabel(std::uint16_t cobId) {
  return QString::asprintf("CSYNC ID: 0x%X", cobId);
}

QString emcyItemLabel(std::uint16_t cobId) {
  return QString::asprintf("EMCY ID: 0x%X", cobId);
}

QString rxFolderLabel() {
  return QStringLiteral("Rx PDO:");
}

QString txFolderLabel() {
  return QStringLiteral("Tx PDO:");
}

QString pdoItemLabel(std::uint16_t cobId) {
  // COB-ID 0x181 gives "0x181", with no leading zeros.
  return QString::asprintf("0x%X", unsigned{cobId});
}

}  // namespace hvx
