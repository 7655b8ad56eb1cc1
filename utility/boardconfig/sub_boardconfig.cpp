/*
 * Implements the Board Configure window: detected boards that are off line on the left, baud rates
 * in the middle and on-line boards on the right. The arrow buttons ask the commissioning layer to
 * activate or close a board. In the code here, the two board lists change only when Commissioning
 * reports boardOnline or boardOffline, which move a board's entry from one list to the other.
 * Choosing an on-line board by click or keyboard makes it the shared Selection's current board,
 * and a board change made elsewhere selects its entry here.
 */
#include "boardconfig/sub_boardconfig.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "art/art.h"
#include "commissioning/board_operations.h"
#include "commissioning/commissioning.h"
#include "common/list_selection.h"
#include "common/widgets.h"
#include "dialogs/dialogs.h"

using namespace hvx;

namespace {

// Row r of List_Baudrate is entry r, and that row number is what activate receives.
const char *const kBaudRates[hvx::kBaudRateCount] = {"10 K bps",  "20 K bps",  "50 K bps",
                                                     "125 K bps", "250 K bps", "500 K bps",
                                                     "800 K bps", "1000 K bps"};

}  // namespace

TSub_BoardConfig::TSub_BoardConfig(const Context &context)
    : QWidget(nullptr, Qt::Window), ctx_(context) {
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

  for (int s = 0; s < kBoardCount; ++s) {
    // Only detected boards are listed, each with its board number as the entry id and shown as,
    // for example, "Board 03".
    if (ctx_.table.board(s).Detected)
      addEntry(List_disBoard, QString::asprintf("Board %02d", s), s);
  }
  // Selects the first rows now; showEvent does it again on the first show.
  selectFirstEntries();

  connect(BBtn_AddBoard, &QPushButton::clicked, this, &TSub_BoardConfig::BBtn_AddBoardClick);
  connect(BBtn_RemoveBoard, &QPushButton::clicked, this, &TSub_BoardConfig::BBtn_RemoveBoardClick);
  connect(List_enBoard, &QListWidget::itemClicked, this, &TSub_BoardConfig::List_enBoardClick);
  // Moving through the list with the keyboard chooses a board as a click
  // does; rows the window selects itself (list focus elsewhere) do not.
  connect(List_enBoard, &QListWidget::currentRowChanged, this, [this] {
    if (List_enBoard->hasFocus()) List_enBoardClick();
  });
  connect(&ctx_.commissioning, &Commissioning::boardOnline, this,
          &TSub_BoardConfig::boardWentOnline);
  connect(&ctx_.commissioning, &Commissioning::boardOffline, this,
          &TSub_BoardConfig::boardWentOffline);
  // The current board's on-line entry is the selected one.
  connect(&ctx_.selection, &Selection::boardChanged, this,
          [this](int board) { selectRow(List_enBoard, rowOfEntry(List_enBoard, board)); });
}

void TSub_BoardConfig::selectFirstEntries() {
  selectRow(List_disBoard, 0);
  selectRow(List_Baudrate, 0);
}

void TSub_BoardConfig::showEvent(QShowEvent *event) {
  // The window's create event, once, repeats the first selections.
  if (!created_) {
    // The flag limits this to the first show, so later shows keep the user's rows.
    created_ = true;
    selectFirstEntries();
  }
  QWidget::showEvent(event);
}

void TSub_BoardConfig::BBtn_AddBoardClick() {
  const int row = selectedRow(List_disBoard);
  // Both a board and a baud rate must be selected; each missing one gets its own warning, and
  // nothing is sent.
  if (row < 0) {
    showWarning(QStringLiteral("No board is selected"));
    return;
  }
  const int baud = selectedRow(List_Baudrate);
  if (baud < 0) {
    showWarning(QStringLiteral("No baudrate is selected"));
    return;
  }
  // The entry id names the board, not the row, because rows shift as boards move between the
  // lists.
  BoardOperations(ctx_.commissioning).activate(entryId(List_disBoard, row), baud);
}

void TSub_BoardConfig::BBtn_RemoveBoardClick() {
  const int row = selectedRow(List_enBoard);
  if (row < 0) {
    showWarning(QStringLiteral("No board is selected"));
    return;
  }
  const int board = entryId(List_enBoard, row);
  // Closing takes every node of the board off the master: asked first.
  const int nodes = NetworkTable::validBoard(board) ? ctx_.table.board(board).NodeCount : 0;
  if (nodes > 0 &&
      !dialogs().askYesNo(QString::asprintf("Board %02d has %d node%s. Do you want to close "
                                            "Board %02d ?",
                                            board, nodes, nodes == 1 ? "" : "s", board),
                          QStringLiteral("Close Board"), this)) {
    return;
  }
  BoardOperations(ctx_.commissioning).close(board);
}

void TSub_BoardConfig::boardWentOnline(int board) {
  const int row = rowOfEntry(List_disBoard, board);
  // The off-line entry may be absent, and then only the on-line entry is added.
  if (row >= 0) removeRow(List_disBoard, row);
  addEntry(List_enBoard,
           QString::asprintf("Board %02d -- ", board) +
               QString::fromLatin1(kBaudRates[ctx_.table.board(board).BaudIndex % kBaudRateCount]),
           board);
  // The first board on line is the current one; its entry is selected.
  if (ctx_.selection.board() == board) selectRow(List_enBoard, rowOfEntry(List_enBoard, board));
}

void TSub_BoardConfig::boardWentOffline(int board) {
  const int row = rowOfEntry(List_enBoard, board);
  if (row >= 0) removeRow(List_enBoard, row);
  addEntry(List_disBoard, QString::asprintf("Board %02d", board), board);
}

void TSub_BoardConfig::List_enBoardClick() {
  const int row = selectedRow(List_enBoard);
  if (row < 0) return;
  const int board = entryId(List_enBoard, row);
  // A board that is no longer active in the table is ignored, and the selection stays as it was.
  if (!ctx_.table.activeBoard(board)) return;
  ctx_.selection.setBoard(board);
  ctx_.selection.focus(TreeTarget::boardItem(board));
}
