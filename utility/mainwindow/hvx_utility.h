// The main window: the network tree, the toolbar and the panels. It composes
// the panel classes and dispatches the tree selection to them; the panels
// own their controls and handlers.
//
// Thread contract: user-interface thread only, like everything it touches.
#ifndef HVX_UTILITY_MAINWINDOW_HVX_UTILITY_H
#define HVX_UTILITY_MAINWINDOW_HVX_UTILITY_H

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <memory>
#include "common/context.h"

#include "model/network_table.h"
#include "model/selection.h"

class QLabel;
class QSettings;
class QSplitter;
class QVBoxLayout;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;

class Grp_NodePara;
class Grp_PDOCobId;
class Grp_PDOMap;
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
class StatusLine;

namespace hvx {
class Commissioning;
class NetworkTree;
}  // namespace hvx

class THVX_Utility : public QWidget {
  Q_OBJECT
 public:
  // Builds the window with the library version in its caption and one EMCY
  // list per board the commissioning layer detected (started before), and
  // follows the layer's signals and the selection's requests.
  explicit THVX_Utility(const hvx::Context &context);
  ~THVX_Utility() override;

  // The windows the toolbar shows (created after this one; only shown).
  void setWindows(QWidget *board, QWidget *node, QWidget *dido, QWidget *aiao, QWidget *about);

  hvx::NetworkTree *tree() { return Tree_Network; }

  // Window size and the tree's share of the width, kept between runs.
  void saveLayout(QSettings &settings) const;
  void restoreLayout(const QSettings &settings);

  // Start look: background picture and waiting text shown or hidden.
  void setStartLook(bool shown);
  // The view of the board's EMCY list (null for a board that was not detected).
  QTableView *boardEmcyView(int switchNo) const;

 public slots:
  // Tree selection: makes the clicked item's board, node and PDO current and
  // shows the panels of its kind, filled from the table.
  void OnTreeClick();
  // Refresh of the current node after a Yes/No question.
  void OnDblTreeClick();
  // The toolbar's refresh: as the double click, with a word when a board
  // item is selected.
  void BBtn_RefreshClick();
  // A right-button press selected the item under it (the panels followed).
  void OnMouseRightDown();
  // EMCY collection: every active board's waiting messages into the boards'
  // and nodes' lists; runs every 500 ms while a board is on line.
  void Timer_EMCYTimer();

  void BBtn_BoardClick();
  void BBtn_NodeClick();
  void BBtn_DIDOClick();
  void BBtn_AIAOClick();
  void BBtn_AboutClick();
  // Settings file and message export (file_buttons.cpp): each asks for a
  // file through the dialog seam; a cancelled choice does nothing.
  void BBtn_SaveAllMessageClick();
  void BBtn_SaveClick();
  void BBtn_LoadClick();
  // Replays a settings file with a progress window while it loads (also
  // for --load at start-up); the name in the file system's own bytes. With
  // a board on line it first asks whether to replace the set-up (every
  // board closed), add to it, or cancel; it ends with the load's summary.
  void loadSettingsFile(const QByteArray &fileSystemName);

  // Changes are what a save would write differently from the last save or
  // load (or from the empty network at start): boards on line and their bit
  // rates, nodes, SDO request lines, PDOs, their mapping and parameters,
  // prepared messages. Quitting with changes asks to save, discard or
  // cancel.
  bool hasUnsavedChanges() const;

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  // Column of the window: tool bar, then the splitter (a status line may
  // be added below it).
  QVBoxLayout *Layout_Main;
  QSplitter *Split_Main;  // Tree_Network | Panel_Area
  QWidget *Panel_Area;    // the panels, growing with the window
  hvx::NetworkTree *Tree_Network;
  QWidget *CoolBar1;
  QToolBar *ToolBar1;
  QToolButton *BBtn_Board, *BBtn_Node, *BBtn_Refresh, *BBtn_DIDO, *BBtn_AIAO, *BBtn_SaveAllMessage,
      *BBtn_Save, *BBtn_Load, *BBtn_About;
  QLabel *Img_BackGround;
  QLabel *Lab_Waitting;
  Grp_NodePara *NodePara;
  Grp_PDOCobId *PDOCobId;
  Grp_PDOMap *PDOMapIn;   // transmit PDOs: inputs
  Grp_PDOMap *PDOMapOut;  // receive PDOs: outputs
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
  StatusLine *Status_Line;  // progress of a long operation

  void buildToolBar();
  void buildPanels();
  // The save flow (file choice, then the file); true when a file was written.
  bool saveSettings();
  // The question before loading into a network that is set up; false to
  // leave the load.
  bool makeRoomForLoad();
  // The network as a save would write it, and that form at the last save.
  QByteArray savedForm() const;
  void markSaved();
  void createEmcyLists();
  void followCommissioning();
  void hideAllPanels();
  QList<QWidget *> panels() const;
  // Puts Grp_NodeRx (at rxAt) and Grp_NodeTx onto parent: the panels' area
  // or the node page.
  void placeNodeLists(QWidget *parent, const QPoint &rxAt);
  // Shows a secondary window; one not on screen yet opens beside this one.
  void showBeside(QWidget *window);

  void boardSetter(int board);
  void nodeSetter(int node);
  void showBoardView(int board);
  void showNodeView();
  void showSyncView();
  void showEmcyView();
  // A node's "Rx PDO:" or "Tx PDO:" folder: COB-ID, parameter and message lists.
  void showFolderView(hvx::PdoDirection side);
  // A receive or transmit PDO: COB-ID list, mapping panel, message panel.
  void showPdoView(hvx::PdoDirection side, int slot);
  // The node record of CurrentBoard / CurrentNode.
  hvx::NodeRecord &currentNode();

  hvx::Context ctx_;

  QWidget *boardWindow_ = nullptr;
  QWidget *nodeWindow_ = nullptr;
  QWidget *didoWindow_ = nullptr;
  QWidget *aiaoWindow_ = nullptr;
  QWidget *aboutWindow_ = nullptr;
  QByteArray savedForm_;
};

#endif
