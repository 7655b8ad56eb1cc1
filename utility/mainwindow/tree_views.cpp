// The tree selection handler and its views: what each kind of tree item shows.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include "commissioning/commissioning.h"
#include "commissioning/node_operations.h"
#include "dialogs/dialogs.h"
#include "mainwindow/hvx_utility.h"
#include "mainwindow/network_tree.h"
#include "model/text_list_model.h"
#include "panels/grp_emcy.h"
#include "panels/grp_nodeemcy.h"
#include "panels/grp_nodepara.h"
#include "panels/grp_noderx.h"
#include "panels/grp_nodetx.h"
#include "panels/grp_pdocobid.h"
#include "panels/grp_pdomap.h"
#include "panels/grp_pdopara.h"
#include "panels/grp_rxdata.h"
#include "panels/grp_sync.h"
#include "panels/grp_synccobid.h"
#include "panels/grp_txdata.h"
#include "panels/pag_pdosdo.h"

using namespace hvx;

NodeRecord &THVX_Utility::currentNode() {
  return table_.node(selection_.board(), selection_.node());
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
  if (!table_.anyBoardActive() || !item) return;
  const TreeTarget target = NetworkTree::targetOf(item);
  if (target.level != TreeLevel::Board) {
    nodeSetter(target.node);
    boardSetter(target.board);
  }
  selection_.setLevel(target.level);
  if (target.level != TreeLevel::Board && !currentNode().Present) return;
  switch (target.level) {
    case TreeLevel::Board:
      showBoardView(target.board);
      break;
    case TreeLevel::Node:
      showNodeView();
      break;
    case TreeLevel::Sync:
      showSyncView();
      break;
    case TreeLevel::Emcy:
      showEmcyView();
      break;
    case TreeLevel::RxFolder:
      showRxFolderView();
      break;
    case TreeLevel::TxFolder:
      showTxFolderView();
      break;
    case TreeLevel::RxPdo:
      showRxPdoView(item, target.slot);
      break;
    case TreeLevel::TxPdo:
      showTxPdoView(item, target.slot);
      break;
    case TreeLevel::None:
      break;
  }
}

void THVX_Utility::boardSetter(int board) {
  if (!NetworkTable::validBoard(board) || !table_.board(board).Active) return;
  selection_.setBoard(board);
}

void THVX_Utility::nodeSetter(int node) {
  if (NetworkTable::validNodeId(node)) selection_.setNode(node);
}

void THVX_Utility::showBoardView(int boardNo) {
  Grp_NodePara *p = NodePara;
  p->List_GuardNode->clear();
  p->List_Guarding->clear();
  p->List_StatusNode->clear();
  p->List_Status->clear();
  boardSetter(boardNo);
  selection_.setNode(0);
  const BoardRecord &board = table_.board(selection_.board());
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
              QString::number(selection_.board()));
  p->show();
}

void THVX_Utility::showNodeView() {
  NodeRecord &node = currentNode();
  NodeRx->MsgModel->setList(node.RxMsgList.get());
  NodeRx->HistoryModel->setList(node.RxHistoryList.get());
  PDOSDO->RxSDO->SdoModel->setList(node.SdoList.get());
  NodeTx->MsgModel->setList(node.TxMsgList.get());
  PDOSDO->TxSDO->ResponseModel->setList(node.SdoResponseList.get());

  PDOSDO->show();
  PDOSDO->RxSDO->setTitle(QStringLiteral("RxSDO - Node ") + QString::number(selection_.node()));
  PDOSDO->TxSDO->setTitle(QStringLiteral("Response List - Node ") +
                          QString::number(selection_.node()));
  NodeRx->setParent(PDOSDO->PdoPage);
  NodeTx->setParent(PDOSDO->PdoPage);
  NodeRx->move(0, 0);
  NodeTx->move(0, 185);
  NodeRx->setTitle(QString::asprintf("Rx List - Node %d", selection_.node()));
  NodeTx->setTitle(QString::asprintf("Tx List - Node %d", selection_.node()));
  NodeRx->show();
  NodeTx->show();
}

void THVX_Utility::showSyncView() {
  SYNC->List_SYNCList->clear();
  const BoardRecord &board = table_.board(selection_.board());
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
  SYNC->setTitle(QString::asprintf("SYNC List - Board %d", selection_.board()));
  SYNCCobId->setTitle(QString::asprintf("SYNC CobId - Node %d", selection_.node()));
  SYNCCobId->show();
  SYNC->show();
}

void THVX_Utility::showEmcyView() {
  if (shownEmcyBoard_ >= 0 && emcyViews_[shownEmcyBoard_]) emcyViews_[shownEmcyBoard_]->hide();
  EMCY->setTitle(QString::asprintf("EMCY - Board %02d", selection_.board()));
  NodeEMCY->List_EMCYMsg->clear();
  NodeEMCY->List_EMCYMsg->addItems(NetworkTable::emcyTexts(currentNode()));
  NodeEMCY->setTitle(QString::asprintf("EMCY - Node %d", selection_.node()));
  EMCY->show();
  if (QTableView *view = emcyViews_[selection_.board()]) {
    view->show();
    shownEmcyBoard_ = selection_.board();
  }
  NodeEMCY->show();
}

void THVX_Utility::showRxFolderView() {
  PDOCobId->List_PDOList->clear();
  PDOPara->List_TxType->clear();
  PDOPara->List_EventTimer->clear();
  PDOPara->BBtn_SetEventTimer->setEnabled(false);
  PDOCobId->setTitle(QString::asprintf("Rx PDO Cob Id (Node %d)", selection_.node()));
  NodeRx->setTitle(QString::asprintf("Rx List - Node %d", selection_.node()));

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
  PDOCobId->setTitle(QString::asprintf("Tx PDO Cob Id (Node %d)", selection_.node()));
  NodeTx->setTitle(QString::asprintf("Tx List - Node %d", selection_.node()));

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

void THVX_Utility::showRxPdoView(QTreeWidgetItem *item, int slot) {
  NodeRecord &node = currentNode();
  RxData->MsgModel->setList(nullptr);
  RxData->HistoryModel->setList(nullptr);
  PDOCobId->setTitle(QString::asprintf("Rx PDO Cob Id (Node %d)", selection_.node()));
  fillPdoList(PDOCobId->List_PDOList, node, PdoDirection::Rx, Tree_Network->position(item));
  if (slot < 0 || slot >= kPdoSlotCount || !node.RxPdo[slot].used()) return;
  PdoRecord &pdo = node.RxPdo[slot];
  selection_.setPdo(slot, pdo.CobId);

  PDOMapOut->List_Mapping->clear();
  PDOMapOut->List_Mapping->addItems(mappingLines(pdo, 0x62, "DO", 0x11, "AO"));
  fillPickList(PDOMapOut->List_Group, "DO", node.DoCount);
  fillPickList(PDOMapOut->List_Analogue, "AO", node.AoCount);
  RxData->HistoryModel->setList(pdo.HistoryList.get());
  RxData->MsgModel->setList(pdo.MsgList.get());
  RxData->setTitle(QString::asprintf("RxPDO - 0x%X", selection_.cobId()));
  RxData->showDataInputs(std::min<int>(pdo.DataLength, 8));
  PDOMapOut->setTitle(QString::asprintf("PDO Mapping State (0x%X)", selection_.cobId()));
  PDOMapOut->show();
  PDOCobId->show();
  RxData->show();
}

void THVX_Utility::showTxPdoView(QTreeWidgetItem *item, int slot) {
  NodeRecord &node = currentNode();
  TxData->MsgModel->setList(nullptr);
  PDOCobId->setTitle(QString::asprintf("Tx PDO Cob Id (Node %d)", selection_.node()));
  fillPdoList(PDOCobId->List_PDOList, node, PdoDirection::Tx, Tree_Network->position(item));
  if (slot < 0 || slot >= kPdoSlotCount || !node.TxPdo[slot].used()) return;
  PdoRecord &pdo = node.TxPdo[slot];
  selection_.setPdo(slot, pdo.CobId);

  PDOMapIn->List_Mapping->clear();
  PDOMapIn->List_Mapping->addItems(mappingLines(pdo, 0x60, "DI", 0x01, "AI"));
  fillPickList(PDOMapIn->List_Group, "DI", node.DiCount);
  fillPickList(PDOMapIn->List_Analogue, "AI", node.AiCount);
  TxData->MsgModel->setList(pdo.MsgList.get());
  TxData->setTitle(QString::asprintf("TxPDO - 0x%X", selection_.cobId()));
  PDOMapIn->setTitle(QString::asprintf("PDO Mapping State (0x%X)", selection_.cobId()));
  PDOMapIn->show();
  PDOCobId->show();
  TxData->show();
}

void THVX_Utility::OnDblTreeClick() {
  QTreeWidgetItem *item = Tree_Network->selectedItem();
  if (!item || NetworkTree::depth(item) == 0) return;
  if (!dialogs().askYesNo(QString::asprintf("Do you want to refresh Board %d - Node %d ?",
                                            selection_.board(), selection_.node()),
                          QStringLiteral("Refresh Node"), this)) {
    return;
  }
  NodeOperations(c_).refresh(selection_.board(), selection_.node());
}

void THVX_Utility::OnMouseRightDown() {}
