#include "mainwindow/hvx_utility.h"

#include <QFont>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "art/art.h"
#include "commissioning/commissioning.h"
#include "commissioning/sync_emcy_operations.h"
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

constexpr int kWindowWidth = 609;
constexpr int kWindowHeight = 473;
constexpr int kStatusLineHeight = 22;  // below the designed window

}  // namespace

THVX_Utility::THVX_Utility(NetworkTable &table, Selection &selection, Commissioning &c)
    : QWidget(nullptr), table_(table), selection_(selection), c_(c) {
  // 1. The window from its design; nothing is current yet.
  setObjectName(QStringLiteral("HVX_Utility"));
  setWindowIcon(windowIcon());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(kWindowWidth, kWindowHeight + kStatusLineHeight);
  selection_.setBoard(0);
  selection_.setNode(0);

  buildToolBar();
  Tree_Network = new NetworkTree(this, table_);
  Tree_Network->setGeometry(8, 64, 193, 401);
  Img_BackGround = new QLabel(this);
  Img_BackGround->setObjectName(QStringLiteral("Img_BackGround"));
  Img_BackGround->setGeometry(208, 64, 393, 401);
  Img_BackGround->setPixmap(backgroundPicture(QSize(393, 401)));
  Img_BackGround->setScaledContents(true);
  Lab_Waitting = new QLabel(QStringLiteral("Waitting for add  device..."), this);
  Lab_Waitting->setObjectName(QStringLiteral("Lab_Waitting"));
  QFont bold = Lab_Waitting->font();
  bold.setPixelSize(16);
  bold.setBold(true);
  Lab_Waitting->setFont(bold);
  Lab_Waitting->move(218, 195);
  Lab_Waitting->adjustSize();
  buildPanels();
  Status_Line = new StatusLine(this, c_);
  Status_Line->setGeometry(0, kWindowHeight, kWindowWidth, kStatusLineHeight);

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

  // The panels follow the selected item however it moved.
  connect(Tree_Network, &NetworkTree::selectionMoved, this, &THVX_Utility::OnTreeClick);
  connect(Tree_Network, &NetworkTree::clicked, this, &THVX_Utility::OnTreeClick);
  connect(Tree_Network, &NetworkTree::doubleClicked, this, &THVX_Utility::OnDblTreeClick);
  connect(Tree_Network, &NetworkTree::rightPressed, this, &THVX_Utility::OnMouseRightDown);
  new DescriptionMenu(Tree_Network, Context{table_, selection_, c_});
  followCommissioning();
}

THVX_Utility::~THVX_Utility() = default;

void THVX_Utility::followCommissioning() {
  NetworkTree *tree = Tree_Network;
  connect(&c_, &Commissioning::boardOnline, this, [this, tree](int board) {
    tree->addBoard(board);
    setStartLook(false);
    Timer_EMCY->start(500);
  });
  connect(&c_, &Commissioning::boardOffline, this, [this, tree](int board) {
    tree->removeBoard(board, selection_.board());
    if (!table_.anyBoardActive()) {
      setStartLook(true);
      Timer_EMCY->stop();
      Timer_EMCY->setInterval(0);
    }
  });
  connect(&c_, &Commissioning::nodeDiscovered, tree, &NetworkTree::drawNode);
  connect(&c_, &Commissioning::nodeRemoved, tree, &NetworkTree::removeNode);
  connect(&c_, &Commissioning::nodeChanged, tree, &NetworkTree::updateNode);
  connect(&c_, &Commissioning::pdoChanged, tree,
          [tree](int board, int node, PdoDirection, int) { tree->updateNode(board, node); });
  connect(&selection_, &Selection::focusRequested, tree,
          [tree](const TreeTarget &target) { tree->selectItem(tree->itemOf(target)); });
  connect(&selection_, &Selection::reshowRequested, this, &THVX_Utility::OnTreeClick);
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
  CoolBar1->setGeometry(0, 0, kWindowWidth, 58);
  ToolBar1 = new QToolBar(CoolBar1);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setGeometry(2, 4, kWindowWidth - 4, 50);
  ToolBar1->setIconSize(QSize(32, 32));
  ToolBar1->setMovable(false);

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
  const Context ctx{table_, selection_, c_};
  NodePara = new Grp_NodePara(this, ctx);
  PDOCobId = new Grp_PDOCobId(this, ctx);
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
}

void THVX_Utility::createEmcyLists() {
  for (const DetectedBoard &b : c_.detectedBoards()) {
    emcyViews_[b.switchNo] = EMCY->createBoardList(b.index, &emcyModels_[b.switchNo]);
    emcyModels_[b.switchNo]->setList(table_.board(b.switchNo).EmcyList.get());
  }
}

void THVX_Utility::setStartLook(bool shown) {
  Img_BackGround->setVisible(shown);
  Lab_Waitting->setVisible(shown);
}

void THVX_Utility::hideAllPanels() {
  for (QWidget *panel : std::initializer_list<QWidget *>{NodePara, PDOMapIn, PDOMapOut, PDOCobId,
                                                         EMCY, SYNC, SYNCCobId, NodeEMCY, PDOSDO,
                                                         RxData, TxData, NodeTx, NodeRx, PDOPara}) {
    panel->hide();
  }
}

void THVX_Utility::Timer_EMCYTimer() {
  SyncEmcyOperations(c_).collectEmcy();
}

void THVX_Utility::BBtn_BoardClick() {
  boardWindow_->show();
  boardWindow_->raise();
}

void THVX_Utility::BBtn_NodeClick() {
  nodeWindow_->show();
  nodeWindow_->raise();
}

void THVX_Utility::BBtn_DIDOClick() {
  didoWindow_->show();
  didoWindow_->raise();
}

void THVX_Utility::BBtn_AIAOClick() {
  aiaoWindow_->show();
  aiaoWindow_->raise();
}

void THVX_Utility::BBtn_AboutClick() {
  aboutWindow_->show();
  aboutWindow_->raise();
}
