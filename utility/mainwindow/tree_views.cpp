// The tree selection handler and its views: what each kind of tree item shows.

#include "commissioning/commissioning.h"
#include "commissioning/node_operations.h"
#include "dialogs/dialogs.h"
#include "mainwindow/hvx_utility.h"
#include "mainwindow/network_tree.h"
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

// Returns a writable reference into the table for the selection's board and node, whatever level
// is selected.
NodeRecord &THVX_Utility::currentNode() {
  return ctx_.table.node(ctx_.selection.board(), ctx_.selection.node());
}

// Every panel is hidden and the node lists are put back on Panel_Area first. Only the panels for
// the selected level are then shown, and the early returns leave them all hidden.
void THVX_Utility::OnTreeClick() {
  hideAllPanels();
  placeNodeLists(Panel_Area, QPoint(3, 216));
  NodeRx->hide();
  NodeTx->hide();

  QTreeWidgetItem *item = Tree_Network->selectedItem();
  if (!ctx_.table.anyBoardActive() || !item) return;
  const TreeTarget target = NetworkTree::targetOf(item);
  // Board items set neither the board nor the node here. For other items, nodeSetter ignores
  // invalid ids and boardSetter ignores inactive boards, so the selection may keep earlier values.
  if (target.level != TreeLevel::Board) {
    nodeSetter(target.node);
    boardSetter(target.board);
  }
  ctx_.selection.setLevel(target.level);
  // For a node that is no longer Present, the level is still recorded but no panel is shown.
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
  if (!ctx_.table.activeBoard(board)) return;
  ctx_.selection.setBoard(board);
}

void THVX_Utility::nodeSetter(int node) {
  if (NetworkTable::validNodeId(node)) ctx_.selection.setNode(node);
}

// Node 0 marks that no node is selected while a board is viewed.
void THVX_Utility::showBoardView(int boardNo) {
  boardSetter(boardNo);
  ctx_.selection.setNode(0);
  NodePara->showBoard(ctx_.selection.board());
  NodePara->show();
}

// The page is shown before the node lists are moved onto its PDO page and shown there.
void THVX_Utility::showNodeView() {
  const int board = ctx_.selection.board();
  const int node = ctx_.selection.node();
  NodeRx->showNode(board, node);
  NodeTx->showNode(board, node);
  PDOSDO->showNode(board, node);
  PDOSDO->show();
  // The node's message panels sit on the page control's PDO page.
  placeNodeLists(PDOSDO->pdoPage(), QPoint(0, 0));
  NodeRx->show();
  NodeTx->show();
}

void THVX_Utility::showSyncView() {
  SYNC->showBoard(ctx_.selection.board());
  SYNCCobId->showNode(ctx_.selection.node());
  SYNCCobId->show();
  SYNC->show();
}

void THVX_Utility::showEmcyView() {
  EMCY->showBoard(ctx_.selection.board());
  NodeEMCY->showNode(ctx_.selection.board(), ctx_.selection.node());
  EMCY->show();
  NodeEMCY->show();
}

void THVX_Utility::showFolderView(PdoDirection side) {
  const int board = ctx_.selection.board();
  const int node = ctx_.selection.node();
  PDOCobId->showSide(board, node, side, kNoPdoSlot);
  PDOPara->showSide(board, node, side);
  PDOCobId->show();
  if (side == PdoDirection::Rx) {
    NodeRx->showFolder(board, node);
    NodeRx->show();
  } else {
    NodeTx->showNode(board, node);
    NodeTx->show();
  }
  PDOPara->show();
}

// The slot counts only when it is in range and used. Otherwise, for example for slot -1, the
// panels receive kNoPdoSlot, the selection's PDO is left unchanged, and the map and data panels
// stay hidden.
void THVX_Utility::showPdoView(PdoDirection side, int slot) {
  const int board = ctx_.selection.board();
  const int node = ctx_.selection.node();
  const bool rx = side == PdoDirection::Rx;
  const NodeRecord &record = currentNode();
  const bool used = slot >= 0 && slot < kPdoSlotCount && record.pdos(side)[slot].used();
  PDOCobId->showSide(board, node, side, used ? slot : kNoPdoSlot);
  if (rx) {
    RxData->showPdo(board, node, used ? slot : kNoPdoSlot);
  } else {
    TxData->showPdo(board, node, used ? slot : kNoPdoSlot);
  }
  if (!used) return;
  // The selection records the slot together with its COB-ID from the record.
  ctx_.selection.setPdo(slot, record.pdos(side)[slot].CobId);
  // Rx slots show in PDOMapOut and Tx slots in PDOMapIn.
  Grp_PDOMap *map = rx ? PDOMapOut : PDOMapIn;
  map->showPdo(board, node, slot);
  map->show();
  PDOCobId->show();
  if (rx) {
    RxData->show();
  } else {
    TxData->show();
  }
}

// Board items and an empty selection are ignored. The refresh uses the board and node that
// OnTreeClick put into the selection, not the item itself.
void THVX_Utility::OnDblTreeClick() {
  QTreeWidgetItem *item = Tree_Network->selectedItem();
  if (!item || NetworkTree::depth(item) == 0) return;
  if (!dialogs().askYesNo(QString::asprintf("Do you want to refresh Board %d - Node %d ?",
                                            ctx_.selection.board(), ctx_.selection.node()),
                          QStringLiteral("Refresh Node"), this)) {
    return;
  }
  NodeOperations(ctx_.commissioning).refresh(ctx_.selection.board(), ctx_.selection.node());
}

void THVX_Utility::BBtn_RefreshClick() {
  // A double click on a board item only opens or closes it; the button says
  // why it does nothing there.
  QTreeWidgetItem *item = Tree_Network->selectedItem();
  // With nothing selected, OnDblTreeClick returns without any message.
  if (item && NetworkTree::depth(item) == 0) {
    showWarning(QStringLiteral("Select a node to refresh"), this);
    return;
  }
  OnDblTreeClick();
}

void THVX_Utility::OnMouseRightDown() {}
