// The tree selection handler and its views: what each kind of tree item shows.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include "boardconfig/sub_boardconfig.h"
#include "dialogs/dialogs.h"
#include "discovery/node_discovery.h"
#include "mainwindow/hvx_utility.h"
#include "mainwindow/network_tree.h"
#include "model/text_list_model.h"
#include "nodeconfig/sub_nodeconfig.h"
#include "panels/grp_emcy.h"
#include "panels/grp_nodeemcy.h"
#include "panels/grp_nodepara.h"
#include "panels/grp_noderx.h"
#include "panels/grp_nodetx.h"
#include "panels/grp_pdocobid.h"
#include "panels/grp_pdomapin.h"
#include "panels/grp_pdomapout.h"
#include "panels/grp_pdopara.h"
#include "panels/grp_rxdata.h"
#include "panels/grp_sync.h"
#include "panels/grp_synccobid.h"
#include "panels/grp_txdata.h"
#include "panels/pag_pdosdo.h"

using namespace hvx;

namespace {

// Node-property items under a node, by their position (text order).
enum PropertyPosition { kSyncItem = 0, kEmcyItem = 1, kRxFolder = 2, kTxFolder = 3 };

}  // namespace

NodeRecord &THVX_Utility::currentNode() {
  return table_.node(g_.CurrentBoard, g_.CurrentNode);
}

void THVX_Utility::OnTreeClick() {
  hideAllPanels();
  if (NodeRx->parentWidget() != this) NodeRx->setParent(this);
  if (NodeTx->parentWidget() != this) NodeTx->setParent(this);
  NodeRx->move(208, 280);
  NodeTx->move(208, 280);
  NodeRx->hide();
  NodeTx->hide();

  QTreeWidgetItem *item = Tree_Network->selectedItem();
  if (!g_.AnyBoardActive || !item) return;
  switch (NetworkTree::depth(item)) {
    case 0:
      showBoardView(item);
      break;
    case 1:
      showNodeView(item);
      break;
    case 2:
      nodeSetter(item->parent());
      boardSetter(Tree_Network->position(item->parent()->parent()));
      if (!currentNode().Present) return;
      switch (Tree_Network->position(item)) {
        case kSyncItem:
          showSyncView();
          break;
        case kEmcyItem:
          showEmcyView();
          break;
        case kRxFolder:
          showRxFolderView();
          break;
        case kTxFolder:
          showTxFolderView();
          break;
      }
      break;
    case 3: {
      QTreeWidgetItem *folder = item->parent();
      nodeSetter(folder->parent());
      boardSetter(Tree_Network->position(folder->parent()->parent()));
      if (!currentNode().Present) return;
      const int side = Tree_Network->position(folder);
      if (side == kRxFolder) showRxPdoView(item);
      if (side == kTxFolder) showTxPdoView(item);
      break;
    }
  }
}

void THVX_Utility::boardSetter(int position) {
  const std::optional<int> board = table_.activeBoardAt(position);
  if (!board) return;
  const bool changed = g_.CurrentBoard != *board;
  g_.CurrentBoard = static_cast<std::uint8_t>(*board);
  boardWindow_->selectOnlineEntry(position);
  if (changed) nodeWindow_->RefreshList();
}

void THVX_Utility::nodeSetter(const QTreeWidgetItem *nodeItem) {
  const std::optional<int> id = nodeIdFromTreeLabel(nodeItem->text(0));
  if (!id || !NetworkTable::validNodeId(*id)) return;
  const bool changed = g_.CurrentNode != *id;
  g_.CurrentNode = static_cast<std::uint8_t>(*id);
  if (changed) nodeWindow_->selectNode(*id);
}

void THVX_Utility::showBoardView(QTreeWidgetItem *item) {
  Grp_NodePara *p = NodePara;
  p->List_GuardNode->clear();
  p->List_Guarding->clear();
  p->List_StatusNode->clear();
  p->List_Status->clear();
  boardSetter(Tree_Network->position(item));
  g_.CurrentNode = 0;
  const BoardRecord &board = table_.board(g_.CurrentBoard);
  for (int id = 0; id < kNodeCount; ++id) {
    const NodeRecord &node = board.Nodes[id];
    if (!node.Present) continue;
    p->List_GuardNode->addItem(QString::asprintf("    Node %03d", id));
    p->List_StatusNode->addItem(QString::asprintf("    Node %03d", id));
    p->List_Guarding->addItem(QString::asprintf("Node %03d - %05d ms", id, node.GuardTime));
    switch (node.NmtState) {
      case kNmtStopped:
        p->List_Status->addItem(QString::asprintf("Node %03d - Stop Status", id));
        break;
      case kNmtOperational:
        p->List_Status->addItem(QString::asprintf("Node %03d - Operational", id));
        break;
      case kNmtPreOperational:
        p->List_Status->addItem(QString::asprintf("Node %03d - Pre-Operational", id));
        break;
      default:
        // Keeps the lists parallel while no state is known.
        p->List_Status->addItem(QString::asprintf("    Node %03d", id));
        break;
    }
  }
  p->setTitle(QStringLiteral("Guarding and Status setting - Board ") +
              QString::number(g_.CurrentBoard));
  p->show();
}

void THVX_Utility::showNodeView(QTreeWidgetItem *item) {
  nodeSetter(item);
  boardSetter(Tree_Network->position(item->parent()));
  NodeRecord &node = currentNode();
  if (!node.Present) return;
  NodeRx->MsgModel->setList(node.RxMsgList.get());
  NodeRx->HistoryModel->setList(node.RxHistoryList.get());
  PDOSDO->RxSDO->SdoModel->setList(node.SdoList.get());
  NodeTx->MsgModel->setList(node.TxMsgList.get());
  PDOSDO->TxSDO->ResponseModel->setList(node.SdoResponseList.get());

  PDOSDO->show();
  PDOSDO->RxSDO->setTitle(QStringLiteral("RxSDO - Node ") + QString::number(g_.CurrentNode));
  PDOSDO->TxSDO->setTitle(QStringLiteral("Response List - Node ") +
                          QString::number(g_.CurrentNode));
  NodeRx->setParent(PDOSDO->PdoPage);
  NodeTx->setParent(PDOSDO->PdoPage);
  NodeRx->move(0, 0);
  NodeTx->move(0, 185);
  NodeRx->setTitle(QString::asprintf("Rx List - Node %d", g_.CurrentNode));
  NodeTx->setTitle(QString::asprintf("Tx List - Node %d", g_.CurrentNode));
  NodeRx->show();
  NodeTx->show();
}

void THVX_Utility::showSyncView() {
  SYNC->List_SYNCList->clear();
  const BoardRecord &board = table_.board(g_.CurrentBoard);
  QList<std::uint16_t> cobIds;
  int seen = 0;
  for (int id = 0; id < kNodeCount && seen < board.NodeCount; ++id) {
    const NodeRecord &node = board.Nodes[id];
    if (!node.Present) continue;
    ++seen;
    if (node.SyncCobId != 0 && !cobIds.contains(node.SyncCobId)) cobIds.append(node.SyncCobId);
  }
  for (std::uint16_t cobId : cobIds) {
    const SyncSlot *cyclic = nullptr;
    for (const SyncSlot &slot : board.SyncSlots) {
      if (slot.CobId == cobId) {
        cyclic = &slot;
        break;
      }
    }
    SYNC->List_SYNCList->addItem(
        cyclic ? QString::asprintf("SYNC Cob ID: 0x%03X -- Cyclic: %lu ms", cobId,
                                   static_cast<unsigned long>(cyclic->PeriodMs))
               : QString::asprintf("SYNC Cob ID: 0x%03X -- Single", cobId));
  }
  SYNC->setTitle(QString::asprintf("SYNC List - Board %d", g_.CurrentBoard));
  SYNCCobId->setTitle(QString::asprintf("SYNC CobId - Node %d", g_.CurrentNode));
  SYNCCobId->show();
  SYNC->show();
}

void THVX_Utility::showEmcyView() {
  if (shownEmcyBoard_ >= 0 && emcyViews_[shownEmcyBoard_]) emcyViews_[shownEmcyBoard_]->hide();
  EMCY->setTitle(QString::asprintf("EMCY - Board %02d", g_.CurrentBoard));
  NodeEMCY->List_EMCYMsg->clear();
  NodeEMCY->List_EMCYMsg->addItems(NetworkTable::emcyTexts(currentNode()));
  NodeEMCY->setTitle(QString::asprintf("EMCY - Node %d", g_.CurrentNode));
  EMCY->show();
  if (QTableView *view = emcyViews_[g_.CurrentBoard]) {
    view->show();
    shownEmcyBoard_ = g_.CurrentBoard;
  }
  NodeEMCY->show();
}

void THVX_Utility::showRxFolderView() {
  PDOCobId->List_PDOList->clear();
  PDOPara->List_TxType->clear();
  PDOPara->List_EventTimer->clear();
  PDOPara->BBtn_SetEventTimer->setEnabled(false);
  PDOCobId->setTitle(QString::asprintf("Rx PDO Cob Id (Node %d)", g_.CurrentNode));
  NodeRx->setTitle(QString::asprintf("Rx List - Node %d", g_.CurrentNode));

  NodeRecord &node = currentNode();
  QStringList lines;
  int seen = 0;
  for (int slot = 0; slot < kPdoSlotCount && seen < node.RxPdoCount; ++slot) {
    const PdoRecord &pdo = node.RxPdo[slot];
    if (!pdo.used()) continue;
    ++seen;
    PDOCobId->List_PDOList->addItem(QString::asprintf("0x%03X", pdo.CobId));
    PDOPara->List_TxType->addItem(QString::asprintf("0x%03X -- %02X", pdo.CobId, pdo.TxType));
    if (pdo.MsgList) lines += pdo.MsgList->lines();
  }
  // The node's Msg List offers the prepared messages of all its receive PDOs.
  if (node.RxMsgList) {
    node.RxMsgList->clear();
    for (const QString &line : lines)
      node.RxMsgList->add(line);
  }
  NodeRx->MsgModel->setList(node.RxMsgList.get());
  NodeRx->HistoryModel->setList(node.RxHistoryList.get());
  PDOCobId->show();
  NodeRx->show();
  PDOPara->show();
}

void THVX_Utility::showTxFolderView() {
  PDOCobId->List_PDOList->clear();
  PDOPara->List_TxType->clear();
  PDOPara->List_EventTimer->clear();
  PDOPara->BBtn_SetEventTimer->setEnabled(true);
  PDOCobId->setTitle(QString::asprintf("Tx PDO Cob Id (Node %d)", g_.CurrentNode));
  NodeTx->setTitle(QString::asprintf("Tx List - Node %d", g_.CurrentNode));

  NodeRecord &node = currentNode();
  int seen = 0;
  for (int slot = 0; slot < kPdoSlotCount && seen < node.TxPdoCount; ++slot) {
    const PdoRecord &pdo = node.TxPdo[slot];
    if (!pdo.used()) continue;
    ++seen;
    PDOCobId->List_PDOList->addItem(QString::asprintf("0x%03X", pdo.CobId));
    PDOPara->List_TxType->addItem(QString::asprintf("0x%03X -- %02X", pdo.CobId, pdo.TxType));
    PDOPara->List_EventTimer->addItem(
        QString::asprintf("0x%03X -- %u ms", pdo.CobId, unsigned(pdo.EventTimer)));
  }
  NodeTx->MsgModel->setList(node.TxMsgList.get());
  PDOCobId->show();
  NodeTx->show();
  PDOPara->show();
}

namespace {

// Fills the PDO COB-ID list for one side and highlights the entry at the
// selected item's position (both lists are in text order).
void fillPdoList(QListWidget *list, const NodeRecord &node, PdoDirection direction,
                 int selectedPosition) {
  list->clear();
  const auto &pdos = node.pdos(direction);
  const int count = direction == PdoDirection::Rx ? node.RxPdoCount : node.TxPdoCount;
  int seen = 0;
  for (int slot = 0; slot < kPdoSlotCount && seen < count; ++slot) {
    if (!pdos[slot].used()) continue;
    ++seen;
    list->addItem(QString::asprintf("0x%03X", pdos[slot].CobId));
  }
  if (selectedPosition >= 0 && selectedPosition < list->count()) {
    list->setCurrentRow(selectedPosition);
  }
}

// Slot whose tree item is item; kNoPdoSlot when none is.
int slotOfItem(const NodeRecord &node, PdoDirection direction, const QTreeWidgetItem *item) {
  const auto &pdos = node.pdos(direction);
  for (int slot = 0; slot < kPdoSlotCount; ++slot) {
    if (pdos[slot].used() && pdos[slot].TreeNode == item) return slot;
  }
  return kNoPdoSlot;
}

// Mapping lines of a PDO: which I/O object travels in which data byte.
QStringList mappingLines(const PdoRecord &pdo, std::uint8_t groupIndexHi, const char *group,
                         std::uint8_t analogueIndexLo, const char *analogue) {
  QStringList lines;
  int d = 0;
  const int entries = std::min<int>(pdo.EntryCount, kMappingEntryCount);
  for (int k = 0; k < entries; ++k) {
    const int sub = pdo.EntrySubIndex[k];
    if (pdo.EntryIndexHi[k] == groupIndexHi && pdo.EntryIndexLo[k] == 0x00) {
      lines << QString::asprintf("Data %d: %s %02d", d, group, sub);
      d += 1;
    } else if (pdo.EntryIndexHi[k] == 0x64 && pdo.EntryIndexLo[k] == analogueIndexLo) {
      lines << QString::asprintf("Data %d: %s_L %02d", d, analogue, sub);
      lines << QString::asprintf("Data %d: %s_H %02d", d + 1, analogue, sub);
      d += 2;
    }
  }
  return lines;
}

void fillPickList(QListWidget *list, const char *prefix, int count) {
  list->clear();
  for (int i = 1; i <= count; ++i)
    list->addItem(QString::asprintf("%s %02d", prefix, i));
}

}  // namespace

void THVX_Utility::showRxPdoView(QTreeWidgetItem *item) {
  NodeRecord &node = currentNode();
  RxData->MsgModel->setList(nullptr);
  RxData->HistoryModel->setList(nullptr);
  PDOCobId->setTitle(QString::asprintf("Rx PDO Cob Id (Node %d)", g_.CurrentNode));
  fillPdoList(PDOCobId->List_PDOList, node, PdoDirection::Rx, Tree_Network->position(item));
  const int slot = slotOfItem(node, PdoDirection::Rx, item);
  if (slot == kNoPdoSlot) return;
  PdoRecord &pdo = node.RxPdo[slot];
  g_.CurrentPdo = static_cast<std::uint8_t>(slot);
  g_.CurrentPdoCobId = pdo.CobId;

  PDOMapOut->List_OutMapping->clear();
  PDOMapOut->List_OutMapping->addItems(mappingLines(pdo, 0x62, "DO", 0x11, "AO"));
  fillPickList(PDOMapOut->List_DO, "DO", node.DoCount);
  fillPickList(PDOMapOut->List_AO, "AO", node.AoCount);
  RxData->HistoryModel->setList(pdo.HistoryList.get());
  RxData->MsgModel->setList(pdo.MsgList.get());
  RxData->setTitle(QString::asprintf("RxPDO - 0x%X", g_.CurrentPdoCobId));
  RxData->showDataInputs(std::min<int>(pdo.DataLength, 8));
  PDOMapOut->setTitle(QString::asprintf("PDO Mapping State (0x%X)", g_.CurrentPdoCobId));
  PDOMapOut->show();
  PDOCobId->show();
  RxData->show();
}

void THVX_Utility::showTxPdoView(QTreeWidgetItem *item) {
  NodeRecord &node = currentNode();
  TxData->MsgModel->setList(nullptr);
  PDOCobId->setTitle(QString::asprintf("Tx PDO Cob Id (Node %d)", g_.CurrentNode));
  fillPdoList(PDOCobId->List_PDOList, node, PdoDirection::Tx, Tree_Network->position(item));
  const int slot = slotOfItem(node, PdoDirection::Tx, item);
  if (slot == kNoPdoSlot) return;
  PdoRecord &pdo = node.TxPdo[slot];
  g_.CurrentPdo = static_cast<std::uint8_t>(slot);
  g_.CurrentPdoCobId = pdo.CobId;

  PDOMapIn->List_InMapping->clear();
  PDOMapIn->List_InMapping->addItems(mappingLines(pdo, 0x60, "DI", 0x01, "AI"));
  fillPickList(PDOMapIn->List_DI, "DI", node.DiCount);
  fillPickList(PDOMapIn->List_AI, "AI", node.AiCount);
  TxData->MsgModel->setList(pdo.MsgList.get());
  TxData->setTitle(QString::asprintf("TxPDO - 0x%X", g_.CurrentPdoCobId));
  PDOMapIn->setTitle(QString::asprintf("PDO Mapping State (0x%X)", g_.CurrentPdoCobId));
  PDOMapIn->show();
  PDOCobId->show();
  TxData->show();
}

void THVX_Utility::OnDblTreeClick() {
  QTreeWidgetItem *item = Tree_Network->selectedItem();
  if (!item || NetworkTree::depth(item) == 0) return;
  if (!dialogs().askYesNo(QString::asprintf("Do you want to refresh Board %d - Node %d ?",
                                            g_.CurrentBoard, g_.CurrentNode),
                          QStringLiteral("Refresh Node"), this)) {
    return;
  }
  discovery_->refresh(g_.CurrentBoard, g_.CurrentNode);
}

void THVX_Utility::OnMouseRightDown() {}
