// The main window: the network tree, the toolbar and the panels. It composes
// the panel classes and dispatches the tree selection to them; the panels
// own their controls and handlers.
//
// Thread contract: user-interface thread only, like everything it touches.
#ifndef HVX_UTILITY_MAINWINDOW_HVX_UTILITY_H
#define HVX_UTILITY_MAINWINDOW_HVX_UTILITY_H

#include <QList>
#include <QWidget>
#include <array>
#include <memory>

#include "model/network_table.h"
#include "model/utility_globals.h"

class QLabel;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;

class Grp_NodePara;
class Grp_PDOCobId;
class Grp_PDOMapIn;
class Grp_PDOMapOut;
class Grp_PDOPara;
class Grp_SYNC;
class Grp_SYNCCobId;
class Grp_EMCY;
class Grp_NodeEMCY;
class Grp_RxData;
class Grp_TxData;
class Grp_NodeRx;
class Grp_NodeTx;
class Pag_PDOSDO;
class TSub_BoardConfig;
class TSub_NodeConfig;
class TSub_DIDO;
class TSub_AIAO;
class TSub_About;

namespace hvx {
class NetworkTree;
class NodeDiscovery;
class TextListModel;
class TReceiveThread;
}  // namespace hvx

class THVX_Utility : public QWidget {
  Q_OBJECT
 public:
  // Builds the window, reads the library version, resets the table and
  // detects the boards (one EMCY list and one suspended receive worker each).
  THVX_Utility(hvx::NetworkTable &table, hvx::UtilityGlobals &globals);
  ~THVX_Utility() override;

  // The secondary windows, created after this one.
  void setWindows(TSub_BoardConfig *board, TSub_NodeConfig *node, TSub_DIDO *dido, TSub_AIAO *aiao,
                  TSub_About *about);

  hvx::NetworkTable &table() { return table_; }
  hvx::UtilityGlobals &globals() { return g_; }
  hvx::NetworkTree *tree() { return Tree_Network; }
  hvx::NodeDiscovery &discovery() { return *discovery_; }
  TSub_BoardConfig *boardWindow() { return boardWindow_; }
  TSub_NodeConfig *nodeWindow() { return nodeWindow_; }

  // Start look: background picture and waiting text shown or hidden.
  void setStartLook(bool shown);
  // The board's receive worker (null for a board that was not detected).
  hvx::TReceiveThread *receiveWorker(int switchNo);
  // The view of the board's EMCY list (null for a board that was not detected).
  QTableView *boardEmcyView(int switchNo) const { return emcyViews_[switchNo]; }

  hvx::NetworkTree *Tree_Network;
  QWidget *CoolBar1;
  QToolBar *ToolBar1;
  QToolButton *BBtn_Board, *BBtn_Node, *BBtn_Refresh, *BBtn_DIDO, *BBtn_AIAO, *BBtn_SaveAllMessage,
      *BBtn_Save, *BBtn_Load, *BBtn_About;
  QLabel *Img_BackGround;
  QLabel *Lab_Waitting;
  Grp_NodePara *NodePara;
  Grp_PDOCobId *PDOCobId;
  Grp_PDOMapIn *PDOMapIn;
  Grp_PDOMapOut *PDOMapOut;
  Grp_PDOPara *PDOPara;
  Grp_SYNC *SYNC;
  Grp_SYNCCobId *SYNCCobId;
  Grp_EMCY *EMCY;
  Grp_NodeEMCY *NodeEMCY;
  Grp_RxData *RxData;
  Grp_TxData *TxData;
  Grp_NodeRx *NodeRx;
  Grp_NodeTx *NodeTx;
  Pag_PDOSDO *PDOSDO;
  QTimer *Timer_EMCY;

 public slots:
  // Tree selection: makes the clicked item's board, node and PDO current and
  // shows the panels of its kind, filled from the table.
  void OnTreeClick();
  // Refresh of the current node after a Yes/No question.
  void OnDblTreeClick();
  // A right-button press selected an item without running the handler.
  void OnMouseRightDown();
  // EMCY collection is not wired yet; the timer runs while a board is on
  // line and its handler does nothing.
  void Timer_EMCYTimer();

  void BBtn_BoardClick();
  void BBtn_NodeClick();
  void BBtn_DIDOClick();
  void BBtn_AIAOClick();
  void BBtn_AboutClick();
  // Settings files and the message export are not wired yet: they do nothing.
  void BBtn_SaveAllMessageClick();
  void BBtn_SaveClick();
  void BBtn_LoadClick();

 private:
  void buildToolBar();
  void buildPanels();
  void detectBoards();
  void hideAllPanels();

  void boardSetter(int position);
  void nodeSetter(const QTreeWidgetItem *nodeItem);
  void showBoardView(QTreeWidgetItem *item);
  void showNodeView(QTreeWidgetItem *item);
  void showSyncView();
  void showEmcyView();
  void showRxFolderView();
  void showTxFolderView();
  void showRxPdoView(QTreeWidgetItem *item);
  void showTxPdoView(QTreeWidgetItem *item);
  // The node record of CurrentBoard / CurrentNode.
  hvx::NodeRecord &currentNode();

  hvx::NetworkTable &table_;
  hvx::UtilityGlobals &g_;
  std::unique_ptr<hvx::NodeDiscovery> discovery_;
  std::array<QTableView *, hvx::kBoardCount> emcyViews_{};
  std::array<hvx::TextListModel *, hvx::kBoardCount> emcyModels_{};
  std::array<std::unique_ptr<hvx::TReceiveThread>, hvx::kBoardCount> workers_;
  int shownEmcyBoard_ = -1;

  TSub_BoardConfig *boardWindow_ = nullptr;
  TSub_NodeConfig *nodeWindow_ = nullptr;
  TSub_DIDO *didoWindow_ = nullptr;
  TSub_AIAO *aiaoWindow_ = nullptr;
  TSub_About *aboutWindow_ = nullptr;
};

#endif
