#include "boardconfig/sub_boardconfig.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "HALVEX.h"
#include "art/art.h"
#include "common/list_selection.h"
#include "common/widgets.h"
#include "dialogs/dialogs.h"
#include "mainwindow/hvx_utility.h"
#include "mainwindow/network_tree.h"
#include "mainwindow/receive_workers.h"
#include "nodeconfig/sub_nodeconfig.h"

using namespace hvx;

namespace {

const char *const kBaudRates[] = {"10 K bps",  "20 K bps",  "50 K bps",  "125 K bps",
                                  "250 K bps", "500 K bps", "800 K bps", "1000 K bps"};

}  // namespace

TSub_BoardConfig::TSub_BoardConfig(THVX_Utility &main) : QWidget(nullptr, Qt::Window), main_(main) {
  setObjectName(QStringLiteral("Sub_BoardConfig"));
  setWindowTitle(QStringLiteral("Board Configure"));
  setWindowIcon(windowIcon());
  setFixedSize(413, 203);

  makeLabel(this, QStringLiteral("Board No."), 8, 6);
  List_disBoard = makeList(this, QStringLiteral("List_disBoard"), QRect(8, 22, 81, 173), true,
                           QStringLiteral("Select board"));
  makeLabel(this, QStringLiteral("Baudrate"), 96, 6);
  List_Baudrate = makeList(this, QStringLiteral("List_Baudrate"), QRect(96, 22, 89, 173), false,
                           QStringLiteral("Select baudrate"));
  for (const char *rate : kBaudRates)
    List_Baudrate->addItem(QString::fromLatin1(rate));
  BBtn_AddBoard = makeButton(this, QStringLiteral("BBtn_AddBoard"), QString(),
                             QStringLiteral("Active Board"), QRect(193, 56, 57, 40));
  BBtn_AddBoard->setIcon(glyphIcon(Glyph::ArrowRight));
  BBtn_AddBoard->setIconSize(QSize(28, 28));
  BBtn_RemoveBoard = makeButton(this, QStringLiteral("BBtn_RemoveBoard"), QString(),
                                QStringLiteral("Cloas Board"), QRect(193, 112, 57, 40));
  BBtn_RemoveBoard->setIcon(glyphIcon(Glyph::ArrowLeft));
  BBtn_RemoveBoard->setIconSize(QSize(28, 28));
  makeLabel(this, QStringLiteral("On-line Board No,"), 258, 6);
  List_enBoard = makeList(this, QStringLiteral("List_enBoard"), QRect(258, 22, 147, 173), true,
                          QStringLiteral("Select board"));

  const NetworkTable &table = main_.table();
  for (int s = 0; s < kBoardCount; ++s) {
    if (table.board(s).Detected) List_disBoard->addItem(QString::asprintf("Board %02d", s));
  }
  selectFirstEntries();

  connect(BBtn_AddBoard, &QPushButton::clicked, this, &TSub_BoardConfig::BBtn_AddBoardClick);
  connect(BBtn_RemoveBoard, &QPushButton::clicked, this, &TSub_BoardConfig::BBtn_RemoveBoardClick);
  connect(List_enBoard, &QListWidget::itemClicked, this, &TSub_BoardConfig::List_enBoardClick);
}

void TSub_BoardConfig::selectFirstEntries() {
  selectRow(List_disBoard, 0);
  selectRow(List_Baudrate, 0);
}

void TSub_BoardConfig::showEvent(QShowEvent *event) {
  // The window's create event, once, repeats the first selections.
  if (!created_) {
    created_ = true;
    selectFirstEntries();
  }
  QWidget::showEvent(event);
}

void TSub_BoardConfig::selectOnlineEntry(int position) {
  selectRow(List_enBoard, position);
}

void TSub_BoardConfig::BBtn_AddBoardClick() {
  const int row = selectedRow(List_disBoard);
  if (row < 0) {
    showWarning(QStringLiteral("No board is selected"));
    return;
  }
  NetworkTable &table = main_.table();
  UtilityGlobals &g = main_.globals();
  const std::optional<int> found = table.idleBoardAt(row);
  if (!found) {
    showWarning(QStringLiteral("No board is selected"));
    return;
  }
  const int board = *found;
  const int baud = selectedRow(List_Baudrate);
  if (baud < 0) {
    showWarning(QStringLiteral("No baudrate is selected"));
    return;
  }
  std::int32_t r = HALVEX_ActiveBoard(static_cast<std::uint32_t>(board));
  if (r != 0) {
    showError(QStringLiteral("Active Board failure"), r);
    return;
  }
  r = HALVEX_InitMaster(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(baud));
  if (r != 0) {
    showError(QStringLiteral("Initialize Master failure"), r);
    return;
  }
  table.activateBoard(board, static_cast<std::uint8_t>(baud));
  startReceiveWorker(main_.receiveWorker(board));

  List_enBoard->addItem(List_disBoard->item(row)->text() + QStringLiteral(" -- ") +
                        List_Baudrate->item(baud)->text());
  removeRow(List_disBoard, row);

  NetworkTree *tree = main_.tree();
  auto *root =
      new QTreeWidgetItem(QStringList{QString::asprintf("CANopen Master Board %02d", board)});
  tree->addTopLevelItem(root);
  table.board(board).TreeNode = root;

  if (!g.AnyBoardActive) {
    main_.setStartLook(false);
    g.CurrentBoard = static_cast<std::uint8_t>(board);
    tree->selectItem(root);
    main_.nodeWindow()->setWindowTitle(QString::asprintf("Node Configure -- Board %02d", board));
  }
  g.AnyBoardActive = 1;
  main_.Timer_EMCY->start(500);
  tree->sortItems(0, Qt::AscendingOrder);
  main_.OnTreeClick();
}

void TSub_BoardConfig::BBtn_RemoveBoardClick() {
  const int row = selectedRow(List_enBoard);
  if (row < 0) {
    showWarning(QStringLiteral("No board is selected"));
    return;
  }
  NetworkTable &table = main_.table();
  UtilityGlobals &g = main_.globals();
  const std::optional<int> found = table.activeBoardAt(row);
  if (!found) {
    showWarning(QStringLiteral("No board is selected"));
    return;
  }
  const int board = *found;
  std::int32_t r = HALVEX_ShutdownMaster(static_cast<std::uint32_t>(board));
  if (r != 0) {
    showError(QStringLiteral("Master shutdown failure"), r);
    return;
  }
  r = HALVEX_CloseBoard(static_cast<std::uint32_t>(board));
  if (r != 0) {
    showError(QStringLiteral("Close board failure"), r);
    return;
  }
  // The worker is paused before anything of the board is cleared.
  pauseReceiveWorker(main_.receiveWorker(board));

  const QString entry = List_enBoard->item(row)->text();
  removeRow(List_enBoard, row);
  List_disBoard->addItem(entry.left(8));

  NetworkTree *tree = main_.tree();
  if (QTreeWidgetItem *root = table.board(board).TreeNode) {
    tree->selectItem(root);
    delete root;
  }
  table.closeBoard(board);

  if (tree->topLevelItemCount() == 0) {
    g.AnyBoardActive = 0;
    main_.setStartLook(true);
    main_.Timer_EMCY->stop();
    main_.Timer_EMCY->setInterval(0);
    main_.nodeWindow()->hide();
  }
  if (g.CurrentBoard == board) {
    g.CurrentBoard = static_cast<std::uint8_t>(table.lowestActiveBoard().value_or(0));
    main_.nodeWindow()->RefreshList();
  }
  // The deleted item took the selection with it; the current board's item
  // takes it, so the panels show the board that is now current.
  if (QTreeWidgetItem *current = table.board(g.CurrentBoard).TreeNode) {
    tree->selectItem(current);
  } else {
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
  }
  main_.OnTreeClick();
}

void TSub_BoardConfig::List_enBoardClick() {
  const int row = selectedRow(List_enBoard);
  if (row < 0) return;
  const std::optional<int> board = main_.table().activeBoardAt(row);
  if (!board) return;
  main_.globals().CurrentBoard = static_cast<std::uint8_t>(*board);
  main_.nodeWindow()->RefreshList();
  main_.tree()->selectItem(main_.table().board(*board).TreeNode);
}
