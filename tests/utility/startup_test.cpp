// Start-up: caption, board detection, the start look, the data-byte filter
// and the application's error dialog.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>

#include "app/hvx_application.h"
#include "dialogs/conversion.h"
#include "mainwindow/network_tree.h"
#include "panels/grp_emcy.h"
#include "panels/grp_rxdata.h"
#include "receivethread/receive_thread.h"
#include "utility_fixture.h"

using namespace hvx;

// Exercises start-up through the UtilityTest fixture, whose start() takes the board switch numbers
// the fake driver reports, in detection order. After it runs, the tests read the window captions,
// the board table, the per-board EMCY list views and receive workers, the toolbar and the idle
// start look. A subclass shows and focuses one receive data-byte input before typing, so the hex
// filter on those inputs can be checked. The last tests push conversion failures through an event
// handler and through runHandler, expecting each in the recorded error-dialog texts, and check
// strToInt's accepted and refused forms directly.
TEST_F(UtilityTest, CaptionShowsTheLibraryVersionWithOneDecimal) {
  start({});
  EXPECT_EQ(main->windowTitle(), QStringLiteral("CANopen Master Utility  V1.0"));
  EXPECT_EQ(w->board->windowTitle(), QStringLiteral("Board Configure"));
  EXPECT_EQ(w->node->windowTitle(), QStringLiteral("Node Configure -- No board!"));
  EXPECT_EQ(w->dido->windowTitle(), QStringLiteral("DI / DO"));
  EXPECT_EQ(w->aiao->windowTitle(), QStringLiteral("AI / AO"));
  EXPECT_EQ(w->about->windowTitle(), QStringLiteral("About"));
}

TEST_F(UtilityTest, BoardsAreStoredBySwitchNumberAndTheirEmcyListsByDetectionIndex) {
  // Detection order is 5, 2, 7. The board table is indexed by switch number, while the EMCY views
  // are numbered by detection index: 5 gets 00, 2 gets 01 and 7 gets 02.
  start({5, 2, 7});
  // Every slot up to kBoardCount is checked, so any stray detection flag outside the three
  // switched slots also fails.
  for (int s = 0; s < kBoardCount; ++s) {
    EXPECT_EQ(table->board(s).Detected, (s == 5 || s == 2 || s == 7) ? 1 : 0) << s;
  }
  EXPECT_EQ(w->commissioning->boardCount(), 3);
  EXPECT_EQ(main->boardEmcyView(5)->objectName(), QStringLiteral("List_BoardEMCY00"));
  EXPECT_EQ(main->boardEmcyView(2)->objectName(), QStringLiteral("List_BoardEMCY01"));
  EXPECT_EQ(main->boardEmcyView(7)->objectName(), QStringLiteral("List_BoardEMCY02"));
  // The board EMCY views are children of the Grp_EMCY panel and stay hidden until an EMCY item is
  // shown.
  EXPECT_EQ(main->boardEmcyView(5)->parentWidget(), child<Grp_EMCY>(main, "Grp_EMCY"));
  EXPECT_TRUE(main->boardEmcyView(5)->isHidden());
  // Each detected board gets a receive worker at start-up, but none polls yet.
  EXPECT_NE(w->commissioning->receiveWorker(7), nullptr);
  EXPECT_FALSE(w->commissioning->receiveWorker(7)->isPolling());
  // The board window lists boards sorted by switch number, not in detection order.
  EXPECT_EQ(lines(child<QListWidget>(w->board, "List_disBoard")),
            (QStringList{"Board 02", "Board 05", "Board 07"}));
}

TEST_F(UtilityTest, BoardSevenDetectedFirstIsStoredAtSeven) {
  // A lone board is stored at its switch number, not packed into slot 0.
  start({7});
  EXPECT_EQ(table->board(7).Detected, 1);
  EXPECT_EQ(table->board(0).Detected, 0);
}

TEST_F(UtilityTest, AFailingSwitchQuerySkipsOnlyThatBoardWithoutMessage) {
  // The first switch query, made for the board detected first (5), reports failure, so only board
  // 5 stays undetected.
  fake_halvex::setBoardSwitchResult(0, 1);
  start({5, 2});
  EXPECT_EQ(table->board(5).Detected, 0);
  EXPECT_EQ(table->board(2).Detected, 1);
  // Board 2 still takes EMCY index 01, so the failed board keeps its place in the detection count.
  EXPECT_EQ(main->boardEmcyView(2)->objectName(), QStringLiteral("List_BoardEMCY01"));
  // The skipped board produces no message for the user.
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(UtilityTest, StartLookHasNoPanelsAStoppedTimerAndTheWaitingText) {
  start({5, 2});
  // The window must be shown, or isVisible is false for every child whatever its own state.
  main->show();
  EXPECT_TRUE(child<QLabel>(main, "Img_BackGround")->isVisible());
  EXPECT_TRUE(child<QLabel>(main, "Lab_Waitting")->isVisible());
  EXPECT_EQ(child<QLabel>(main, "Lab_Waitting")->text(),
            QStringLiteral("Waitting for add  device..."));
  EXPECT_TRUE(child<QLabel>(main, "Lab_Waitting")->font().bold());
  EXPECT_EQ(child<QLabel>(main, "Lab_Waitting")->font().pixelSize(), 16);
  // No device has been added yet, so the network tree has no items.
  EXPECT_EQ(main->tree()->topLevelItemCount(), 0);
  EXPECT_FALSE(child<QTimer>(main, "Timer_EMCY")->isActive());
  // Each named panel must exist, so a renamed panel fails loudly instead of passing as hidden.
  for (const char *name : {"Grp_NodePara", "Grp_PDOMapIn", "Grp_PDOMapOut", "Grp_PDOCobId",
                           "Grp_EMCY", "Grp_SYNC", "Grp_SYNCCobId", "Grp_NodeEMCY", "Grp_RxData",
                           "Grp_TxData", "Grp_NodeTx", "Grp_NodeRx", "Grp_PDOPara", "Pag_PDOSDO"}) {
    QWidget *panel = main->findChild<QWidget *>(QString::fromLatin1(name));
    ASSERT_NE(panel, nullptr) << name;
    EXPECT_FALSE(panel->isVisible()) << name;
  }
  // Nothing was sent to a board.
  EXPECT_EQ(fake_halvex::callCount("HALVEX_ActiveBoard"), 0u);
  // Start-up itself initialises no master on any board either.
  EXPECT_EQ(fake_halvex::callCount("HALVEX_InitMaster"), 0u);
}

TEST_F(UtilityTest, ToolbarHasNineButtonsWithTheirHints) {
  start({});
  main->show();
  const std::pair<const char *, const char *> buttons[] = {
      {"BBtn_Board", "Board Configure"},
      {"BBtn_Node", "Node Configure"},
      {"BBtn_Refresh", "Refresh slave parameter"},
      {"BBtn_DIDO", "DI/DO control"},
      {"BBtn_AIAO", "AI/AO control"},
      {"BBtn_SaveAllMessage", "Save all receive messages"},
      {"BBtn_Save", "Save HVX Utility Setting"},
      {"BBtn_Load", "Load HVX Utility Setting"},
      {"BBtn_About", "About us"}};
  // Starting at -1 lets the first button sit at x = 0. Each later button must then lie strictly to
  // the right of the one before, which ties the on-screen order to this array.
  int left = -1;
  for (const auto &[name, hint] : buttons) {
    QWidget *button = main->findChild<QWidget *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->toolTip(), QString::fromLatin1(hint));
    // Every toolbar button has the same fixed 54 by 44 size.
    EXPECT_EQ(button->size(), QSize(54, 44)) << name;
    EXPECT_GT(button->mapTo(main, QPoint()).x(), left) << name << " keeps its place";
    left = button->mapTo(main, QPoint()).x();
  }
}

TEST_F(UtilityTest, EightDataByteInputsWithCaptions) {
  start({});
  Grp_RxData *rx = child<Grp_RxData>(main, "Grp_RxData");
  // Inputs and captions step 32 pixels apart. For i = 3 the input starts at x = 8 + 96 = 104 and
  // its caption at x = 12 + 96 = 108.
  for (int i = 0; i < 8; ++i) {
    auto *edit = rx->findChild<QLineEdit *>(QString::asprintf("Edit_RxD%d", i));
    auto *label = rx->findChild<QLabel *>(QString::asprintf("Lab_RxD%d", i));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(edit->geometry(), QRect(8 + 32 * i, 29, 25, 21));
    // Two characters hold one byte in hex.
    EXPECT_EQ(edit->maxLength(), 2);
    EXPECT_EQ(label->geometry(), QRect(12 + 32 * i, 13, 17, 13));
    EXPECT_EQ(label->text(), QString::asprintf("D%d", i));
  }
}

// Adds a helper that puts keyboard focus on one data-byte input, since the filter acts only on the
// focused input.
class DataByteFilterTest : public UtilityTest {
 protected:
  QLineEdit *focusedInput(int i) {
    main->show();
    child<Grp_RxData>(main, "Grp_RxData")->show();
    // The input can take focus only inside the active window, so the window is activated before
    // setFocus.
    QApplication::setActiveWindow(main);
    QLineEdit *edit = child<QLineEdit>(main, QString::asprintf("Edit_RxD%d", i));
    edit->setFocus();
    // A failed focus would make every later key click miss the filter, so it is reported here.
    EXPECT_TRUE(edit->hasFocus());
    return edit;
  }
};

TEST_F(DataByteFilterTest, TypedCharactersOutsideHexRestoreTheLastAcceptedText) {
  start({});
  struct Case {
    const char *typed;
    const char *expected;
  };
  // Each character is checked as typed. "1g" keeps "1", hex letters are accepted in either case,
  // "z" falls back to the empty text, and in "0x" the x is refused even as a prefix.
  const Case cases[] = {{"1g", "1"}, {"aF", "aF"}, {"z", ""}, {"0x", "0"}};
  // The same input is reused, cleared and clicked before each case, so no case starts from the
  // text left by the one before.
  for (const Case &c : cases) {
    QLineEdit *edit = focusedInput(3);
    edit->clear();
    QTest::mouseClick(edit, Qt::LeftButton);  // the empty text is the last accepted
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.expected)) << c.typed;
    // After a refused character the cursor is put back at the end of the restored text.
    EXPECT_EQ(edit->cursorPosition(), edit->text().size());
  }
}

TEST_F(DataByteFilterTest, AClickTakesTheTextSetByTheProgramAsTheLastAccepted) {
  start({});
  QLineEdit *edit = focusedInput(2);
  // "5" is now the last text typed and accepted.
  QTest::keyClicks(edit, QStringLiteral("5"));
  // Moving focus to input 0 means the next setText is not filtered.
  focusedInput(0);
  edit->setText(QStringLiteral("a"));  // by the program, unfiltered
  // The click adopts the program's "a" as the last accepted text, so the refused "z" restores "a"
  // rather than the older "5".
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClicks(edit, QStringLiteral("z"));
  EXPECT_EQ(edit->text(), QStringLiteral("a"));
}

TEST_F(DataByteFilterTest, TextSetByCodeWhileAnotherControlHasFocusIsKept) {
  start({});
  focusedInput(0);
  // Input 5 does not have focus here, so even non-hex text set by code stays as set.
  child<QLineEdit>(main, "Edit_RxD5")->setText(QStringLiteral("zq"));
  EXPECT_EQ(child<QLineEdit>(main, "Edit_RxD5")->text(), QStringLiteral("zq"));
}

TEST_F(DataByteFilterTest, ALastTextThatIsNotHexEndsEmptyInsteadOfLooping) {
  start({});
  child<QLineEdit>(main, "Edit_RxD1")->setText(QStringLiteral("z"));  // by the program, unfiltered
  QLineEdit *edit = focusedInput(1);
  QTest::mouseClick(edit, Qt::LeftButton);  // the click keeps "z" as the last accepted text
  // Restoring "z" would only be refused again, so the filter empties the input instead of
  // repeating the restore.
  QTest::keyClicks(edit, QStringLiteral("g"));
  EXPECT_EQ(edit->text(), QString());
}

namespace {

// An object whose handler of a user event converts a text that is no number.
class ThrowingHandler : public QObject {
 public:
  // strToInt throws ConversionError on "12x", and the exception leaves this handler. The expected
  // list below shows it still reaches the error dialog.
  bool event(QEvent *e) override {
    if (e->type() == QEvent::User) strToInt(QStringLiteral("12x"));
    return QObject::event(e);
  }
};

}  // namespace

TEST_F(UtilityTest, ConversionErrorsInHandlersGoThroughTheErrorDialog) {
  start({});
  // Through the application object, as for any event handler.
  ThrowingHandler target;
  QEvent event(QEvent::User);
  // The event is delivered synchronously, so the error is recorded before the next step.
  QCoreApplication::sendEvent(&target, &event);
  // Through the handler guard.
  runHandler([] { strToInt(QStringLiteral("0x")); });
  // Something thrown that is no standard exception carries no message: the
  // dialog appears all the same (empty rather than with invented words), and
  // the next handler runs and reports as before.
  runHandler([] { throw 42; });
  // After the non-standard throw, a later conversion error is still reported with its message.
  runHandler([] { strToInt(QStringLiteral("7y")); });
  // Reports arrive in call order. The integer throw is recorded as an empty QString, between the
  // texts of the conversion errors.
  EXPECT_EQ(recorder.applicationErrors,
            (QStringList{"'12x' is not a valid integer value", "'0x' is not a valid integer value",
                         QString(), "'7y' is not a valid integer value"}));
}

TEST(Conversion, AcceptsDecimalAndPrefixedHexAndRefusesTheRest) {
  // A plain decimal, a 0x-prefixed hex value and a negative decimal are all accepted.
  EXPECT_EQ(strToInt(QStringLiteral("500")), 500);
  EXPECT_EQ(strToInt(QStringLiteral("0x181")), 0x181);
  EXPECT_EQ(strToInt(QStringLiteral("-3")), -3);
  // Refused inputs are an empty text, a bare prefix, trailing letters, an inner space, a bad hex
  // digit and an eleven-digit number.
  for (const char *bad : {"", "0x", "12x", "1 2", "0xg", "99999999999"}) {
    EXPECT_THROW(strToInt(QString::fromLatin1(bad)), ConversionError) << bad;
  }
  // The inner catch checks the message format, quoting the input, and then rethrows so
  // EXPECT_THROW still sees a ConversionError.
  EXPECT_THROW(
      {
        try {
          strToInt(QStringLiteral("abc"));
        } catch (const ConversionError &e) {
          EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
          throw;
        }
      },
      ConversionError);
}
