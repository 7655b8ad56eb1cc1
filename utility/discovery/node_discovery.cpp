#include "discovery/node_discovery.h"

#include <QTreeWidgetItem>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "HALVEX.h"
#include "dialogs/dialogs.h"
#include "mainwindow/hvx_utility.h"
#include "mainwindow/network_tree.h"

namespace hvx {
namespace {

constexpr std::uint8_t kSdoAbort = 0x80;

QTreeWidgetItem *addChild(QTreeWidgetItem *parent, const QString &text) {
  if (!parent) return nullptr;
  auto *item = new QTreeWidgetItem(QStringList{text});
  parent->addChild(item);
  return item;
}

}  // namespace

struct NodeDiscovery::CobIdReport {
  std::uint16_t syncCobId = 0;
  std::uint16_t emcyCobId = 0;
  std::uint8_t rxCount = 0;
  std::uint8_t txCount = 0;
  std::array<std::uint16_t, HALVEX_MAX_COBIDS> rx{};
  std::array<std::uint16_t, HALVEX_MAX_COBIDS> tx{};
};

NodeDiscovery::NodeDiscovery(THVX_Utility &main) : main_(main) {}

std::optional<std::uint16_t> NodeDiscovery::readNumber(int board, int nodeId, std::uint16_t index,
                                                       std::uint8_t subIndex, bool twoBytes) {
  std::uint16_t length = 0;
  std::array<std::uint8_t, HALVEX_MAX_REPLY> reply{};
  if (HALVEX_SDOReadData(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId),
                         index, subIndex, &length, reply.data()) != 0 ||
      reply[0] == kSdoAbort) {
    return std::nullopt;
  }
  return twoBytes ? static_cast<std::uint16_t>(reply[4] | (reply[5] << 8)) : reply[4];
}

QString NodeDiscovery::nodeLabel(int board, int nodeId) {
  std::uint16_t length = 0;
  std::array<std::uint8_t, HALVEX_MAX_REPLY> reply{};
  if (HALVEX_SDOReadData(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId),
                         0x1008, 0, &length, reply.data()) != 0 ||
      reply[0] == kSdoAbort) {
    return QStringLiteral("Node ") + QString::number(nodeId);
  }
  // The name is the reply's bytes, as a C string: it ends at the first zero.
  const std::size_t size = std::min<std::size_t>(length, reply.size());
  const auto *begin = reinterpret_cast<const char *>(reply.data());
  const std::size_t textLength = strnlen(begin, size);
  return QString::asprintf("Node %d: ", nodeId) +
         QString::fromLatin1(begin, static_cast<qsizetype>(textLength));
}

void NodeDiscovery::readIoCounts(NodeRecord &node, int board, int nodeId) {
  node.DoCount = static_cast<std::uint8_t>(readNumber(board, nodeId, 0x6200, 0, false).value_or(0));
  node.DiCount = static_cast<std::uint8_t>(readNumber(board, nodeId, 0x6000, 0, false).value_or(0));
  node.AoCount = static_cast<std::uint8_t>(readNumber(board, nodeId, 0x6411, 0, false).value_or(0));
  node.AiCount = static_cast<std::uint8_t>(readNumber(board, nodeId, 0x6401, 0, false).value_or(0));
}

void NodeDiscovery::addNodeItems(int board, NodeRecord &node, const QString &label,
                                 std::uint16_t syncCobId, std::uint16_t emcyCobId) {
  NetworkTree *tree = main_.tree();
  node.TreeNode = addChild(main_.table().board(board).TreeNode, label);
  tree->selectItem(node.TreeNode);
  node.SyncCobId = syncCobId;
  node.SyncTreeNode = addChild(node.TreeNode, QString::asprintf("CSYNC ID: 0x%X", syncCobId));
  node.EmcyCobId = emcyCobId;
  node.EmcyTreeNode = addChild(node.TreeNode, QString::asprintf("EMCY ID: 0x%X", emcyCobId));
  node.RxFolderNode = addChild(node.TreeNode, QStringLiteral("Rx PDO:"));
}

std::uint8_t NodeDiscovery::limitedCount(std::uint8_t reported, PdoDirection direction) {
  if (reported <= kPdoSlotCount) return reported;
  showWarning(direction == PdoDirection::Rx ? QStringLiteral("Number of Rx PDO are more than 32!")
                                            : QStringLiteral("Number of Tx PDO are more than 32!"));
  return kPdoSlotCount;
}

void NodeDiscovery::placePdo(int board, int nodeId, std::uint16_t cobId, int slot,
                             PdoDirection direction) {
  NodeRecord &node = main_.table().node(board, nodeId);
  PdoRecord &pdo = node.pdos(direction)[slot];
  pdo.CobId = cobId;
  pdo.TreeNode = addChild(direction == PdoDirection::Rx ? node.RxFolderNode : node.TxFolderNode,
                          QString::asprintf("0x%X", cobId));

  std::uint8_t firstByte = 0, pdoNumber = 0, entryCount = 0, dataLength = 0;
  std::array<std::uint8_t, HALVEX_MAX_MAPPING_DATA> data{};
  std::array<std::uint32_t, HALVEX_MAX_MAPPING> mapping{};
  if (HALVEX_PDOMappingInfo(static_cast<std::uint32_t>(board), cobId, &firstByte, &pdoNumber,
                            &entryCount, &dataLength, data.data(), mapping.data()) != 0) {
    return;
  }
  // The record holds eight entries, as many as a PDO's eight bytes can carry.
  pdo.EntryCount = std::min<std::uint8_t>(entryCount, kMappingEntryCount);
  pdo.DataLength = dataLength;
  for (int k = 0; k < pdo.EntryCount; ++k) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &mapping[k], 4);  // bit length, sub-index, index low, index high
    pdo.EntryBits[k] = bytes[0];
    pdo.EntrySubIndex[k] = bytes[1];
    pdo.EntryIndexLo[k] = bytes[2];
    pdo.EntryIndexHi[k] = bytes[3];
  }
  const std::uint16_t commIndex =
      static_cast<std::uint16_t>((direction == PdoDirection::Rx ? 0x1400 : 0x1800) + pdoNumber);
  pdo.TxType =
      static_cast<std::uint8_t>(readNumber(board, nodeId, commIndex, 2, false).value_or(0xFF));
  if (direction == PdoDirection::Tx) {
    pdo.EventTimer = readNumber(board, nodeId, commIndex, 5, true).value_or(0);
  }
}

void NodeDiscovery::finishTree(QTreeWidgetItem *nodeItem) {
  NetworkTree *tree = main_.tree();
  tree->collapseAll();
  tree->sortItems(0, Qt::AscendingOrder);
  tree->selectItem(nodeItem);
  NetworkTree::expandAll(nodeItem);
}

void NodeDiscovery::build(int board, int nodeId) {
  NodeRecord &node = main_.table().node(board, nodeId);
  node.GuardTime = readNumber(board, nodeId, 0x100C, 0, true).value_or(0);
  readIoCounts(node, board, nodeId);
  const QString label = nodeLabel(board, nodeId);

  CobIdReport report;
  const std::int32_t r = HALVEX_COBIDInfo(
      static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId), &report.syncCobId,
      &report.emcyCobId, &report.rxCount, report.rx.data(), &report.txCount, report.tx.data());
  if (r != 0) {
    showError(QStringLiteral("Get COB ID info failure"), r);
    return;
  }
  addNodeItems(board, node, label, report.syncCobId, report.emcyCobId);
  node.RxPdoCount = limitedCount(report.rxCount, PdoDirection::Rx);
  for (int k = 0; k < node.RxPdoCount; ++k) {
    placePdo(board, nodeId, report.rx[k], k, PdoDirection::Rx);
    NetworkTable::createPdoLists(node.RxPdo[k], PdoDirection::Rx);
  }
  node.TxFolderNode = addChild(node.TreeNode, QStringLiteral("Tx PDO:"));
  node.TxPdoCount = limitedCount(report.txCount, PdoDirection::Tx);
  for (int k = 0; k < node.TxPdoCount; ++k) {
    placePdo(board, nodeId, report.tx[k], k, PdoDirection::Tx);
    NetworkTable::createPdoLists(node.TxPdo[k], PdoDirection::Tx);
  }
  finishTree(node.TreeNode);
}

void NodeDiscovery::deleteNodeItems(NodeRecord &node) {
  if (node.TreeNode) {
    main_.tree()->selectItem(node.TreeNode);
    delete node.TreeNode;
  }
  node.TreeNode = nullptr;
  node.SyncTreeNode = nullptr;
  node.EmcyTreeNode = nullptr;
  node.RxFolderNode = nullptr;
  node.TxFolderNode = nullptr;
  for (PdoRecord &pdo : node.RxPdo)
    pdo.TreeNode = nullptr;
  for (PdoRecord &pdo : node.TxPdo)
    pdo.TreeNode = nullptr;
}

void NodeDiscovery::refreshSide(int board, int nodeId, const std::uint16_t *reported, int count,
                                PdoDirection direction) {
  NodeRecord &node = main_.table().node(board, nodeId);
  auto &pdos = node.pdos(direction);
  const std::uint16_t *reportedEnd = reported + count;
  // Slots in use: placed again while still reported, freed otherwise.
  for (int slot = 0; slot < kPdoSlotCount; ++slot) {
    if (!pdos[slot].used()) continue;
    if (std::find(reported, reportedEnd, pdos[slot].CobId) != reportedEnd) {
      placePdo(board, nodeId, pdos[slot].CobId, slot, direction);
    } else {
      NetworkTable::freePdoSlot(pdos[slot]);
    }
  }
  // New COB-IDs, in report order, into the lowest free slots.
  for (const std::uint16_t *cobId = reported; cobId != reportedEnd; ++cobId) {
    if (*cobId == 0 || NetworkTable::pdoSlotByCobId(node, direction, *cobId) != kNoPdoSlot) {
      continue;
    }
    const int slot = NetworkTable::firstFreePdoSlot(node, direction);
    if (slot == kNoPdoSlot) break;
    placePdo(board, nodeId, *cobId, slot, direction);
    NetworkTable::createPdoLists(pdos[slot], direction);
  }
}

void NodeDiscovery::refresh(int board, int nodeId) {
  if (!NetworkTable::validBoard(board) || !NetworkTable::validNodeId(nodeId)) return;
  NodeRecord &node = main_.table().node(board, nodeId);
  if (!node.Present) return;
  deleteNodeItems(node);
  node.GuardTime = readNumber(board, nodeId, 0x100C, 0, true).value_or(0);
  const QString label = nodeLabel(board, nodeId);

  CobIdReport report;
  const std::int32_t r = HALVEX_COBIDInfo(
      static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId), &report.syncCobId,
      &report.emcyCobId, &report.rxCount, report.rx.data(), &report.txCount, report.tx.data());
  if (r != 0) {
    showError(QStringLiteral("Get COB ID info failure"), r);
    return;
  }
  addNodeItems(board, node, label, report.syncCobId, report.emcyCobId);
  node.RxPdoCount = limitedCount(report.rxCount, PdoDirection::Rx);
  refreshSide(board, nodeId, report.rx.data(), node.RxPdoCount, PdoDirection::Rx);
  node.TxFolderNode = addChild(node.TreeNode, QStringLiteral("Tx PDO:"));
  node.TxPdoCount = limitedCount(report.txCount, PdoDirection::Tx);
  refreshSide(board, nodeId, report.tx.data(), node.TxPdoCount, PdoDirection::Tx);
  finishTree(node.TreeNode);
  main_.OnTreeClick();
}

}  // namespace hvx
