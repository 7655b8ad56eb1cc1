// The tree selection handler and its views: what each kind of tree item shows.
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include "commissioning/commissioning.h"
#include "commissioning/node_operations.h"
#include "common/list_selection.h"
#include "dialogs/dialogs.h"
#include "mainwindow/hvx_utility.h"
#include "mainwindow/network_tree.h"
#include "model/line_format.h"
#include "model/sync_list.h"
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
      showFolderView(PdoDirection::Rx);
      break;
    case TreeLevel::TxFolder:
      showFolderView(PdoDirection::Tx);
      break;
    case TreeLevel::RxPdo:
      showPdoView(PdoDirection::Rx, target.slot);
      break;
    case TreeLevel::TxPdo:
      showPdoView(PdoDirection::Tx, target.slot);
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
  boardSetter(boardNo);
  selection_.setNode(0);
  NodePara->showBoard(selection_.board());
  NodePara->show();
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
  SYNC->List_SYNCList->addItems(syncListLines(table_.board(selection_.board())));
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

void THVX_Utility::showFolderView(PdoDirection side) {
  const bool rx = side == PdoDirection::Rx;
  PDOCobId->showSide(selection_.board(), selection_.node(), side, kNoPdoSlot);
  PDOPara->showSide(selection_.board(), selection_.node(), side);
  QGroupBox *list = rx ? static_cast<QGroupBox *>(NodeRx) : static_cast<QGroupBox *>(NodeTx);
  list->setTitle(
      QString::asprintf(rx ? "Rx List - Node %d" : "Tx List - Node %d", selection_.node()));

  NodeRecord &node = currentNode();
  if (rx) {
    // The node's Msg List offers the prepared messages of all its receive PDOs.
    NetworkTable::gatherRxMessages(node);
    NodeRx->MsgModel->setList(node.RxMsgList.get());
    NodeRx->HistoryModel->setList(node.RxHistoryList.get());
  } else {
    NodeTx->MsgModel->setList(node.TxMsgList.get());
  }
  PDOCobId->show();
  list->show();
  PDOPara->show();
}

void THVX_Utility::showPdoView(PdoDirection side, int slot) {
  const bool rx = side == PdoDirection::Rx;
  NodeRecord &node = currentNode();
  if (rx) {
    RxData->MsgModel->setList(nullptr);
    RxData->HistoryModel->setList(nullptr);
  } else {
    TxData->MsgModel->setList(nullptr);
  }
  const bool used = slot >= 0 && slot < kPdoSlotCount && node.pdos(side)[slot].used();
  PDOCobId->showSide(selection_.board(), selection_.node(), side, used ? slot : kNoPdoSlot);
  if (!used) return;
  PdoRecord &pdo = node.pdos(side)[slot];
  selection_.setPdo(slot, pdo.CobId);

  Grp_PDOMap *map = rx ? PDOMapOut : PDOMapIn;
  map->showPdo(selection_.board(), selection_.node(), slot);
  if (rx) {
    RxData->HistoryModel->setList(pdo.HistoryList.get());
    RxData->MsgModel->setList(pdo.MsgList.get());
    RxData->setTitle(QString::asprintf("RxPDO - 0x%X", selection_.cobId()));
    RxData->showDataInputs(std::min<int>(pdo.DataLength, kPdoDataBytes));
  } else {
    TxData->MsgModel->setList(pdo.MsgList.get());
    TxData->setTitle(QString::asprintf("TxPDO - 0x%X", selection_.cobId()));
  }
  map->show();
  PDOCobId->show();
  if (rx) {
    RxData->show();
  } else {
    TxData->show();
  }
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

void THVX_Utility::BBtn_RefreshClick() {
  // A double click on a board item only opens or closes it; the button says
  // why it does nothing there.
  QTreeWidgetItem *item = Tree_Network->selectedItem();
  if (item && NetworkTree::depth(item) == 0) {
    showWarning(QStringLiteral("Select a node to refresh"), this);
    return;
  }
  OnDblTreeClick();
}

void THVX_Utility::OnMouseRightDown() {}
