/*
 * Builds the main window: a fixed-height tool bar, a splitter holding the network tree and a panel
 * area, and a status line below. The panels are created in the drawn window's coordinates and then
 * moved into the area. The constructor makes board 0 and node 0 current, hides every panel and
 * creates one EMCY list per detected board. It also connects the commissioning layer's signals so
 * the tree follows boards and nodes as they come and go, and the EMCY timer runs while a board is
 * on line. Tool-bar buttons show the secondary windows passed in later through setWindows.
 */
#include "mainwindow/hvx_utility.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "art/art.h"
#include "commissioning/commissioning.h"
#include "commissioning/sync_emcy_operations.h"
#include "common/design_layout.h"
#include "common/window_placement.h"
#include "mainwindow/description_menu.h"
#include "mainwindow/network_tree.h"
#include "mainwindow/status_line.h"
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

namespace {

// The drawn window; it opens at this size and grows from it.
constexpr int kWindowWidth = 609;
constexpr int kWindowHeight = 473;
constexpr int kStatusLineHeight = 22;  // below the drawn window
constexpr int kToolBarHeight = 58;
// The tree on the left, the panels' area on the right, as drawn.
constexpr int kTreeWidth = 193;
constexpr int kSplitterHandle = 4;
// The area's top-left corner in the drawn window: x is the 8-pixel margin plus the 193-pixel tree
// plus the 4-pixel handle, 205; y is 64, below the tool bar.
constexpr QPoint kAreaOrigin(8 + kTreeWidth + kSplitterHandle, 64);
constexpr QSize kAreaSize(398, 402);
constexpr QMargins kBodyMargins(8, 6, 6, 7);

// Design rectangles of the panels that move between the area and the node
// page, in the coordinates of their parent.
QRect inArea(const QRect &windowRect) {
  // Translating by the negated origin turns window coordinates into area coordinates: the
  // background drawn at (208, 64) lands at (3, 0).
  return windowRect.translated(-kAreaOrigin);
}

}  // namespace

THVX_Utility::THVX_Utility(const Context &context) : QWidget(nullptr), ctx_(context) {
  // 1. The window from its design; nothing is current yet.
  setObjectName(QStringLiteral("HVX_Utility"));
  setWindowIcon(windowIcon());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  ctx_.selection.setBoard(0);
  ctx_.selection.setNode(0);

  // Tool bar on top; below it the tree and the panels' area share the width.
  Layout_Main = new QVBoxLayout(this);
  Layout_Main->setContentsMargins(0, 0, 0, 0);
  Layout_Main->setSpacing(0);
  buildToolBar();
  Layout_Main->addWidget(CoolBar1);
  auto *body = new QHBoxLayout;
  body->setContentsMargins(kBodyMargins);
  // Stretch factor 1 gives the body all extra height, so the tool bar keeps its fixed 58 pixels.
  Layout_Main->addLayout(body, 1);
  Split_Main = new QSplitter(Qt::Horizontal, this);
  Split_Main->setObjectName(QStringLiteral("Split_Main"));
  Split_Main->setHandleWidth(kSplitterHandle);
  // Neither side can be dragged to nothing; the tree also keeps at least 120 pixels.
  Split_Main->setChildrenCollapsible(false);
  body->addWidget(Split_Main);
  Tree_Network = new NetworkTree(Split_Main, ctx_.table);
  Tree_Network->setMinimumWidth(120);
  Panel_Area = new QWidget(Split_Main);
  Panel_Area->setObjectName(QStringLiteral("Panel_Area"));
  Split_Main->addWidget(Tree_Network);
  Split_Main->addWidget(Panel_Area);
  // Extra width goes one part to the tree and two parts to the area, starting from 193 and 398
  // pixels.
  Split_Main->setStretchFactor(0, 1);
  Split_Main->setStretchFactor(1, 2);
  Split_Main->setSizes({kTreeWidth, kAreaSize.width()});

  Img_BackGround = new QLabel(Panel_Area);
  Img_BackGround->setObjectName(QStringLiteral("Img_BackGround"));
  Img_BackGround->setGeometry(inArea(QRect(208, 64, 393, 401)));
  Img_BackGround->setPixmap(backgroundPicture(QSize(393, 401)));
  Img_BackGround->setScaledContents(true);
  Lab_Waitting = new QLabel(QStringLiteral("Waitting for add  device..."), Panel_Area);
  Lab_Waitting->setObjectName(QStringLiteral("Lab_Waitting"));
  QFont bold = Lab_Waitting->font();
  bold.setPixelSize(16);
  bold.setBold(true);
  Lab_Waitting->setFont(bold);
  // Only the corner of the zero-size rectangle is used; adjustSize then fits the label to its
  // text.
  Lab_Waitting->move(inArea(QRect(218, 195, 0, 0)).topLeft());
  Lab_Waitting->adjustSize();
  buildPanels();
  Status_Line = new StatusLine(this, ctx_.commissioning);
  Status_Line->setFixedHeight(kStatusLineHeight);
  Layout_Main->addWidget(Status_Line);

  // Created stopped; it starts with a 500 ms period when a board comes on line.
  Timer_EMCY = new QTimer(this);
  Timer_EMCY->setObjectName(QStringLiteral("Timer_EMCY"));
  connect(Timer_EMCY, &QTimer::timeout, this, &THVX_Utility::Timer_EMCYTimer);

  // 2. Every panel hidden.
  hideAllPanels();

  // 3. Caption with the library version, one decimal.
  setWindowTitle(QStringLiteral("CANopen Master Utility  ") +
                 QString::asprintf("V%1.1f", double(Commissioning::libraryVersion())));

  // 4. and 5. The boards present (the commissioning layer detected them).
  createEmcyLists();

  // 6. and 7. The data-byte inputs of the receive PDO panel.
  RxData->createDataInputs();

  // Everything drawn: from here on the panels grow with the area.
  makeGrowingArea(Panel_Area, kAreaSize);
  // The status line's 22 pixels are added below the drawn 473, giving a 609 × 495 window.
  resize(kWindowWidth, kWindowHeight + kStatusLineHeight);

  // The panels follow the selected item however it moved.
  connect(Tree_Network, &NetworkTree::selectionMoved, this, &THVX_Utility::OnTreeClick);
  connect(Tree_Network, &NetworkTree::clicked, this, &THVX_Utility::OnTreeClick);
  connect(Tree_Network, &NetworkTree::doubleClicked, this, &THVX_Utility::OnDblTreeClick);
  connect(Tree_Network, &NetworkTree::rightPressed, this, &THVX_Utility::OnMouseRightDown);
  // The menu's QObject parent is the tree, so no pointer is kept here and the tree deletes it.
  new DescriptionMenu(Tree_Network, ctx_);
  followCommissioning();
  // Taken last, so the freshly built network is the baseline that hasUnsavedChanges and closeEvent
  // compare against.
  markSaved();
}

THVX_Utility::~THVX_Utility() = default;

QTableView *THVX_Utility::boardEmcyView(int switchNo) const {
  return EMCY->boardList(switchNo);
}

void THVX_Utility::followCommissioning() {
  NetworkTree *tree = Tree_Network;
  // Each board that comes on line gets its tree branch, clears the start look and (re)starts EMCY
  // collection.
  connect(&ctx_.commissioning, &Commissioning::boardOnline, this, [this, tree](int board) {
    tree->addBoard(board);
    setStartLook(false);
    Timer_EMCY->start(500);
  });
  connect(&ctx_.commissioning, &Commissioning::boardOffline, this, [this, tree](int board) {
    tree->removeBoard(board, ctx_.selection.board());
    // Only when the last active board has gone does the window return to its start look and stop
    // collecting.
    if (!ctx_.table.anyBoardActive()) {
      setStartLook(true);
      Timer_EMCY->stop();
      Timer_EMCY->setInterval(0);
    }
  });
  connect(&ctx_.commissioning, &Commissioning::nodeDiscovered, tree, &NetworkTree::drawNode);
  connect(&ctx_.commissioning, &Commissioning::nodeRemoved, tree, &NetworkTree::removeNode);
  connect(&ctx_.commissioning, &Commissioning::nodeChanged, tree, &NetworkTree::updateNode);
  // A PDO change redraws the whole node item; direction and slot are not used.
  connect(&ctx_.commissioning, &Commissioning::pdoChanged, tree,
          [tree](int board, int node, PdoDirection, int) { tree->updateNode(board, node); });
  // A focus request from the selection is turned into the matching tree item and selected.
  connect(&ctx_.selection, &Selection::focusRequested, tree,
          [tree](const TreeTarget &target) { tree->selectItem(tree->itemOf(target)); });
  connect(&ctx_.selection, &Selection::reshowRequested, this, &THVX_Utility::OnTreeClick);
}

void THVX_Utility::setWindows(QWidget *board, QWidget *node, QWidget *dido, QWidget *aiao,
                              QWidget *about) {
  boardWindow_ = board;
  nodeWindow_ = node;
  didoWindow_ = dido;
  aiaoWindow_ = aiao;
  aboutWindow_ = about;
}

void THVX_Utility::buildToolBar() {
  CoolBar1 = new QWidget(this);
  CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
  CoolBar1->setFixedHeight(kToolBarHeight);
  ToolBar1 = new QToolBar(CoolBar1);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  auto *bar = new QHBoxLayout(CoolBar1);
  bar->setContentsMargins(2, 4, 2, 4);
  bar->addWidget(ToolBar1);
  ToolBar1->setIconSize(QSize(32, 32));
  ToolBar1->setMovable(false);

  // One row per button: where to store the created button, its object name, tooltip, icon and
  // click handler.
  struct ToolButton {
    QToolButton **button;
    const char *name;
    const char *hint;
    Glyph glyph;
    void (THVX_Utility::*handler)();
  };
  const ToolButton buttons[] = {
      {&BBtn_Board, "BBtn_Board", "Board Configure", Glyph::Board, &THVX_Utility::BBtn_BoardClick},
      {&BBtn_Node, "BBtn_Node", "Node Configure", Glyph::Node, &THVX_Utility::BBtn_NodeClick},
      {&BBtn_Refresh, "BBtn_Refresh", "Refresh slave parameter", Glyph::Refresh,
       &THVX_Utility::BBtn_RefreshClick},
      {&BBtn_DIDO, "BBtn_DIDO", "DI/DO control", Glyph::Dido, &THVX_Utility::BBtn_DIDOClick},
      {&BBtn_AIAO, "BBtn_AIAO", "AI/AO control", Glyph::Aiao, &THVX_Utility::BBtn_AIAOClick},
      {&BBtn_SaveAllMessage, "BBtn_SaveAllMessage", "Save all receive messages",
       Glyph::SaveMessages, &THVX_Utility::BBtn_SaveAllMessageClick},
      {&BBtn_Save, "BBtn_Save", "Save HVX Utility Setting", Glyph::Save,
       &THVX_Utility::BBtn_SaveClick},
      {&BBtn_Load, "BBtn_Load", "Load HVX Utility Setting", Glyph::Load,
       &THVX_Utility::BBtn_LoadClick},
      {&BBtn_About, "BBtn_About", "About us", Glyph::About, &THVX_Utility::BBtn_AboutClick},
  };
  for (const ToolButton &entry : buttons) {
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(QString::fromLatin1(entry.name));
    button->setToolTip(QString::fromLatin1(entry.hint));
    button->setIcon(glyphIcon(entry.glyph));
    button->setIconSize(QSize(32, 32));
    button->setFixedSize(54, 44);
    button->setAutoRaise(true);
    ToolBar1->addWidget(button);
    connect(button, &QToolButton::clicked, this, entry.handler);
    *entry.button = button;
  }
}

void THVX_Utility::buildPanels() {
  const Context &ctx = ctx_;
  NodePara = new Grp_NodePara(this, ctx);
  PDOCobId = new Grp_PDOCobId(this, ctx);
  // The Rx direction fills PDOMapOut and the Tx direction fills PDOMapIn, matching the member
  // comments.
  PDOMapOut = new Grp_PDOMap(this, ctx, PdoDirection::Rx);
  PDOMapIn = new Grp_PDOMap(this, ctx, PdoDirection::Tx);
  PDOPara = new Grp_PDOPara(this, ctx);
  SYNC = new Grp_SYNC(this, ctx);
  SYNCCobId = new Grp_SYNCCobId(this, ctx);
  EMCY = new Grp_EMCY(this, ctx);
  NodeEMCY = new Grp_NodeEMCY(this, ctx);
  RxData = new Grp_RxData(this, ctx);
  TxData = new Grp_TxData(this, ctx);
  NodeRx = new Grp_NodeRx(this, ctx);
  NodeTx = new Grp_NodeTx(this, ctx);
  PDOSDO = new Pag_PDOSDO(this, ctx);
  // Drawn in the window's coordinates; they live in the panels' area.
  for (QWidget *panel : panels()) {
    panel->setParent(Panel_Area);
    panel->setGeometry(inArea(panel->geometry()));
  }
  // The page control starts where the area does (drawn 3 pixels further left).
  PDOSDO->setGeometry(0, 0, kAreaSize.width(), 401);
}

// The fourteen panels that buildPanels moves into the area and hideAllPanels hides; a panel
// missing here is neither moved nor hidden.
QList<QWidget *> THVX_Utility::panels() const {
  return {NodePara, PDOMapIn, PDOMapOut, PDOCobId, EMCY,   SYNC,   SYNCCobId,
          NodeEMCY, PDOSDO,   RxData,    TxData,   NodeTx, NodeRx, PDOPara};
}

void THVX_Utility::placeNodeLists(QWidget *parent, const QPoint &rxAt) {
  // Grp_NodeRx and Grp_NodeTx: on the area below the COB-ID list, or one
  // above the other on the node page.
  for (QWidget *panel : std::initializer_list<QWidget *>{NodeRx, NodeTx}) {
    // setParent hides a widget, so reparenting only when the parent differs leaves a shown panel
    // visible.
    if (panel->parentWidget() != parent) panel->setParent(parent);
  }
  const bool onPage = parent == PDOSDO->pdoPage();
  placeAt(NodeRx, QRect(rxAt, QSize(393, 185)));
  // On the node page, Tx sits 185 pixels below Rx: Rx at (0, 0) puts Tx at (0, 185). In the area,
  // both get the same rectangle.
  placeAt(NodeTx, QRect(onPage ? rxAt + QPoint(0, 185) : rxAt, QSize(393, 185)));
}

void THVX_Utility::saveLayout(QSettings &settings) const {
  settings.setValue(QStringLiteral("MainWindow/geometry"), saveGeometry());
  settings.setValue(QStringLiteral("MainWindow/splitter"), Split_Main->saveState());
}

void THVX_Utility::restoreLayout(const QSettings &settings) {
  // With nothing stored, the empty array is rejected and the size set in the constructor stays.
  restoreGeometry(settings.value(QStringLiteral("MainWindow/geometry")).toByteArray());
  Split_Main->restoreState(settings.value(QStringLiteral("MainWindow/splitter")).toByteArray());
}

void THVX_Utility::showBeside(QWidget *window) {
  // Only a hidden window is placed beside this one, so a window the user has moved keeps its
  // place; with no screen, an empty rectangle is passed as the available area.
  if (!window->isVisible()) {
    const QScreen *screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    window->move(placeBeside(frameGeometry(), window->frameGeometry().size(), available));
  }
  window->show();
  window->raise();
}

void THVX_Utility::createEmcyLists() {
  for (const DetectedBoard &b : ctx_.commissioning.detectedBoards()) {
    // Lists are keyed by switch number and show that board's EmcyList from the table.
    EMCY->addBoardList(b.switchNo, b.index, ctx_.table.board(b.switchNo).EmcyList.get());
  }
}

void THVX_Utility::setStartLook(bool shown) {
  Img_BackGround->setVisible(shown);
  Lab_Waitting->setVisible(shown);
}

void THVX_Utility::hideAllPanels() {
  for (QWidget *panel : panels())
    panel->hide();
}

void THVX_Utility::Timer_EMCYTimer() {
  // Each tick hands the work to the sync and EMCY operations.
  SyncEmcyOperations(ctx_.commissioning).collectEmcy();
}

void THVX_Utility::BBtn_BoardClick() {
  // setWindows must have supplied the window before any click, because the pointer is used without
  // a check.
  showBeside(boardWindow_);
}

void THVX_Utility::BBtn_NodeClick() {
  showBeside(nodeWindow_);
}

void THVX_Utility::BBtn_DIDOClick() {
  showBeside(didoWindow_);
}

void THVX_Utility::BBtn_AIAOClick() {
  showBeside(aiaoWindow_);
}

void THVX_Utility::BBtn_AboutClick() {
  showBeside(aboutWindow_);
}
