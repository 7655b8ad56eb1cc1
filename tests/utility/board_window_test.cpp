// The board window: activation at a bit rate, close, and the on-line list.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QtTest/QTest>

#include "common/list_selection.h"
#include "mainwindow/network_tree.h"
#include "panels/grp_nodepara.h"
#include "receivethread/receive_thread.h"
#include "utility_fixture.h"

using namespace hvx;

namespace {
// A real mouse click on a row of a list.
void clickRow(QListWidget *list, int row) {
  // Clicks the viewport, not the list, because visualItemRect gives the item's rectangle in
  // viewport coordinates; its centre is the point pressed and released.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(row)).center());
}
}  // namespace

TEST_F(UtilityTest, TheSecondIdleEntryActivatesTheSecondSwitchNumber) {
  start({5, 2});
  selectRow(child<QListWidget>(w->board, "List_disBoard"),
            1);  // "Board 05": entries are in switch order
  // Bit-rate row 5 becomes both BaudIndex 5 and the second argument of HALVEX_InitMaster, and its
  // entry reads "500 K bps".
  selectRow(child<QListWidget>(w->board, "List_Baudrate"), 5);
  child<QPushButton>(w->board, "BBtn_AddBoard")->click();

  ASSERT_EQ(fake_halvex::callsTo("HALVEX_ActiveBoard").size(), 1u);
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_ActiveBoard")[0].args[0], 5);
  ASSERT_EQ(fake_halvex::callsTo("HALVEX_InitMaster").size(), 1u);
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_InitMaster")[0].args, (std::vector<std::int64_t>{5, 5}));
  EXPECT_EQ(table->board(5).Active, 1);
  EXPECT_EQ(table->board(5).BaudIndex, 5);
  EXPECT_EQ(lines(child<QListWidget>(w->board, "List_enBoard")),
            QStringList{"Board 05 -- 500 K bps"});
  EXPECT_EQ(lines(child<QListWidget>(w->board, "List_disBoard")), QStringList{"Board 02"});
  // Only the activated board gets a top-level tree item; board 2 stays idle and has none.
  ASSERT_EQ(main->tree()->topLevelItemCount(), 1);
  EXPECT_EQ(main->tree()->topLevelItem(0)->text(0), QStringLiteral("CANopen Master Board 05"));
  EXPECT_EQ(boardItem(5), main->tree()->topLevelItem(0));
}

TEST_F(UtilityTest, FirstActivationLeavesTheStartLookAndShowsTheBoardView) {
  start({5, 2});
  // The main window must be shown: isVisible() is false for every child of a hidden window, so
  // without show() the hidden checks below would hold whatever the board did.
  main->show();
  activate(5);
  EXPECT_FALSE(child<QLabel>(main, "Img_BackGround")->isVisible());
  EXPECT_FALSE(child<QLabel>(main, "Lab_Waitting")->isVisible());
  EXPECT_TRUE(child<QTimer>(main, "Timer_EMCY")->isActive());
  EXPECT_EQ(child<QTimer>(main, "Timer_EMCY")->interval(), 500);
  EXPECT_EQ(table->anyBoardActive(), true);
  EXPECT_EQ(w->selection.board(), 5);
  EXPECT_EQ(w->node->windowTitle(), QStringLiteral("Node Configure -- Board 05"));
  EXPECT_TRUE(child<Grp_NodePara>(main, "Grp_NodePara")->isVisible());
  EXPECT_EQ(child<Grp_NodePara>(main, "Grp_NodePara")->title(),
            QStringLiteral("Guarding and Status setting - Board 5"));
  // Only the activated board's receive worker polls; board 2's worker exists but stays idle.
  EXPECT_TRUE(w->commissioning->receiveWorker(5)->isPolling());
  EXPECT_FALSE(w->commissioning->receiveWorker(2)->isPolling());
}

TEST_F(UtilityTest, ClosingPutsTheEntryBackInSortedPlaceAndPausesTheWorker) {
  start({5, 2, 9});
  activate(5);
  closeBoard(5);
  // Start order was 5, 2, 9, yet the idle list comes back sorted by number with Board 05 between
  // the others.
  EXPECT_EQ(lines(child<QListWidget>(w->board, "List_disBoard")),
            (QStringList{"Board 02", "Board 05", "Board 09"}));
  EXPECT_TRUE(lines(child<QListWidget>(w->board, "List_enBoard")).isEmpty());
  EXPECT_EQ(table->board(5).Active, 0);
  EXPECT_EQ(table->board(5).BaudIndex, 0);
  EXPECT_FALSE(w->commissioning->receiveWorker(5)->isPolling());
  // Closing calls both HALVEX_ShutdownMaster and HALVEX_CloseBoard with the board number; their
  // order is not checked here.
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_ShutdownMaster").at(0).args[0], 5);
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_CloseBoard").at(0).args[0], 5);
}

TEST_F(UtilityTest, ClosingTheCurrentBoardMakesTheLowestRemainingOnlineBoardCurrent) {
  start({5, 2, 9});
  activate(5);
  activate(9);
  activate(2);
  // Board 5 is made current through its tree item so that the close removes the current board.
  click(boardItem(5));
  ASSERT_EQ(w->selection.board(), 5);
  closeBoard(5);
  EXPECT_EQ(w->selection.board(), 2);
  EXPECT_EQ(w->node->windowTitle(), QStringLiteral("Node Configure -- Board 02"));
}

TEST_F(UtilityTest, ClosingTheLastBoardBringsBackTheStartLook) {
  start({5, 2});
  main->show();
  activate(5);
  // The node window is shown so that closing the last board can be seen to hide it.
  w->node->show();
  closeBoard(5);
  EXPECT_TRUE(child<QLabel>(main, "Img_BackGround")->isVisible());
  EXPECT_TRUE(child<QLabel>(main, "Lab_Waitting")->isVisible());
  EXPECT_FALSE(child<QTimer>(main, "Timer_EMCY")->isActive());
  EXPECT_EQ(child<QTimer>(main, "Timer_EMCY")->interval(), 0);
  EXPECT_FALSE(w->node->isVisible());
  EXPECT_EQ(table->anyBoardActive(), false);
  EXPECT_FALSE(child<Grp_NodePara>(main, "Grp_NodePara")->isVisible());
}

TEST_F(UtilityTest, ClosingABoardLeavesTheOtherBoardsNodesAlone) {
  start({5, 2});
  // Both boards get a node 3 with the same COB-IDs, so a close that cleared by node number alone
  // would touch both.
  scriptNode(5, 3, {.name = "io", .rx = {0x203}, .tx = {0x183}});
  scriptNode(2, 3, {.name = "io", .rx = {0x203}, .tx = {0x183}});
  activate(5);
  activate(2);
  // Real clicks on the on-line list, so that the list's wiring is part of the case.
  w->board->show();
  QListWidget *online = child<QListWidget>(w->board, "List_enBoard");
  // The on-line list is sorted by number: row 0 is Board 02, row 1 Board 05. The click makes that
  // board current, and addNode adds to the current board.
  clickRow(online, 1);  // Board 05
  addNode(3);
  clickRow(online, 0);  // Board 02
  addNode(3);
  ASSERT_EQ(node(5, 3).Present, 1);
  ASSERT_EQ(node(2, 3).Present, 1);
  closeBoard(2);
  EXPECT_EQ(node(2, 3).Present, 0);
  EXPECT_EQ(node(5, 3).Present, 1);
  EXPECT_EQ(node(5, 3).RxPdo[0].CobId, 0x203);
  // Board 5's node keeps its transmit PDO message list as well as its COB-IDs after board 2 is
  // closed.
  EXPECT_NE(node(5, 3).TxPdo[0].MsgList, nullptr);
  EXPECT_EQ(nodeItem(5, 3)->text(0), QStringLiteral("Node 3: io"));
}

TEST_F(UtilityTest, ClosingABoardWithNodesAsksFirst) {
  start({5, 2});
  scriptNode(5, 3, {.name = "io", .rx = {0x203}, .tx = {0x183}});
  scriptNode(5, 4, {.name = "io", .rx = {0x204}, .tx = {0x184}});
  activate(5);
  activate(2);
  w->board->show();
  QListWidget *online = child<QListWidget>(w->board, "List_enBoard");
  clickRow(online, 1);  // Board 05
  addNode(3);
  addNode(4);
  fake_halvex::clearCalls();
  // Answers are used in order: the first question gets "no", the second "yes".
  recorder.answers = {false, true};
  QPushButton *close = child<QPushButton>(w->board, "BBtn_RemoveBoard");
  clickRow(online, 1);
  QTest::mouseClick(close, Qt::LeftButton);
  ASSERT_EQ(recorder.questions.size(), 1u);
  EXPECT_EQ(recorder.questions[0].text,
            QStringLiteral("Board 05 has 2 nodes. Do you want to close Board 05 ?"));
  EXPECT_EQ(recorder.questions[0].caption, QStringLiteral("Close Board"));
  // After the "no" answer no library call was made and the board and its nodes stay as they were.
  EXPECT_TRUE(fake_halvex::calls().empty());
  EXPECT_EQ(table->board(5).Active, 1);
  EXPECT_EQ(node(5, 4).Present, 1);

  // The row chosen earlier is still selected, so this second press asks again and, with "yes",
  // closes Board 05.
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_EQ(recorder.questions.size(), 2u);
  EXPECT_EQ(fake_halvex::callCount("HALVEX_CloseBoard"), 1u);
  EXPECT_EQ(table->board(5).Active, 0);
  EXPECT_EQ(node(5, 3).Present, 0);

  // A board without nodes closes without a question.
  clickRow(online, 0);  // Board 02
  QTest::mouseClick(close, Qt::LeftButton);
  // The question count stays at 2: a board without nodes is closed without asking.
  EXPECT_EQ(recorder.questions.size(), 2u);
  EXPECT_EQ(table->board(2).Active, 0);
}

// The library function to fail, the exact message expected, and whether the failure comes on the
// closing path rather than on activation.
struct BoardFailureCase {
  const char *function;
  const char *message;
  bool closing;
};

class BoardWindowFailure : public UtilityTest,
                           public ::testing::WithParamInterface<BoardFailureCase> {};

TEST_P(BoardWindowFailure, ShowsItsMessageAndChangesNothing) {
  const BoardFailureCase &c = GetParam();
  start({5, 2});
  // For a closing case the board has to be on line first, so that the failure is met while it
  // closes.
  if (c.closing) activate(5);
  // The error code is the message's last word, for example 170 from "error = 170"; pushResult
  // makes the next call to that function return it.
  const int code = QString::fromLatin1(c.message).section(' ', -1).toInt();
  fake_halvex::pushResult(c.function, code);
  // Messages from the setup are dropped so that only the failure's message is counted.
  recorder.messages.clear();
  if (c.closing) {
    closeBoard(5);
  } else {
    activate(5);
  }
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, QString::fromLatin1(c.message));
  EXPECT_EQ(recorder.messages[0].caption, QStringLiteral("Error"));
  EXPECT_EQ(recorder.messages[0].icon, MessageIcon::None);
  // A failure leaves the board as it was: still active (1) with its tree item when closing fails,
  // inactive (0) with no item when activation fails.
  EXPECT_EQ(table->board(5).Active, c.closing ? 1 : 0);
  EXPECT_EQ(main->tree()->topLevelItemCount(), c.closing ? 1 : 0);
}

// Test names come from the failing function, for example
// ShowsItsMessageAndChangesNothing/ActiveBoard.
INSTANTIATE_TEST_SUITE_P(
    Library, BoardWindowFailure,
    ::testing::Values(
        BoardFailureCase{"HALVEX_ActiveBoard", "Active Board failure, error = 170", false},
        BoardFailureCase{"HALVEX_InitMaster", "Initialize Master failure, error = 102", false},
        BoardFailureCase{"HALVEX_ShutdownMaster", "Master shutdown failure, error = 162", true},
        BoardFailureCase{"HALVEX_CloseBoard", "Close board failure, error = 170", true}),
    [](const ::testing::TestParamInfo<BoardFailureCase> &info) {
      return std::string(info.param.function + 7);  // without "HALVEX_"
    });

TEST_F(UtilityTest, NothingSelectedWarnsNoBoardIsSelected) {
  start({5});
  // Row -1 clears the idle list's selection, so both the add and the close buttons find no board.
  selectRow(child<QListWidget>(w->board, "List_disBoard"), -1);
  child<QPushButton>(w->board, "BBtn_AddBoard")->click();
  child<QPushButton>(w->board, "BBtn_RemoveBoard")->click();
  ASSERT_EQ(recorder.messages.size(), 2u);
  for (const auto &m : recorder.messages) {
    EXPECT_EQ(m.text, QStringLiteral("No board is selected"));
    EXPECT_EQ(m.caption, QStringLiteral("Warning"));
    EXPECT_EQ(m.icon, MessageIcon::Warning);
  }
  EXPECT_EQ(fake_halvex::callCount("HALVEX_ActiveBoard"), 0u);
}

TEST_F(UtilityTest, ClickingAnOnlineEntrySelectsThatBoardAndItsTreeItem) {
  start({5, 2});
  activate(5);
  scriptNode(5, 1, {.name = "a"});
  addNode(1);
  activate(2);
  QListWidget *online = child<QListWidget>(w->board, "List_enBoard");
  w->board->show();
  // The board window is made active so that the clicks and the later keyboard focus reach its
  // list.
  QApplication::setActiveWindow(w->board.get());
  clickRow(online, 1);
  EXPECT_EQ(w->selection.board(), 5);
  EXPECT_EQ(main->tree()->selectedItem(), boardItem(5));
  EXPECT_EQ(w->node->windowTitle(), QStringLiteral("Node Configure -- Board 05"));

  // A click on the entry already current chooses its board item again.
  click(nodeItem(5, 1));
  // The node click moved the tree selection off the board item but left the on-line row at 1.
  ASSERT_EQ(online->currentRow(), 1);
  clickRow(online, 1);
  EXPECT_EQ(main->tree()->selectedItem(), boardItem(5));

  // The keyboard chooses as a click does.
  online->setFocus();
  ASSERT_TRUE(online->hasFocus());
  // Up from row 1 (Board 05) moves to row 0, Board 02.
  QTest::keyClick(online, Qt::Key_Up);
  EXPECT_EQ(w->selection.board(), 2);
  EXPECT_EQ(main->tree()->selectedItem(), boardItem(2));

  // A board chosen in the tree selects its entry without choosing anew.
  main->tree()->setFocus();
  click(boardItem(5));
  // Choosing Board 05 in the tree moves the on-line list back to its row 1.
  EXPECT_EQ(child<QListWidget>(w->board, "List_enBoard")->currentRow(), 1);
  EXPECT_EQ(main->tree()->selectedItem(), boardItem(5));
}
