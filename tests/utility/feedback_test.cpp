// What the user is told: a failure box explains its number, a blocking call
// shows the wait cursor, a node refresh shows its progress in the status
// line, and buttons that cannot act say why instead of doing nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <functional>
#include <optional>

#include "dialogs/qt_dialogs.h"
#include "io_window_steps.h"
#include "mainwindow/network_tree.h"
#include "utility_fixture.h"

using namespace hvx;

namespace {

struct SeenBox {
  QString title;
  QString text;
  QString informative;
  std::optional<Qt::CursorShape> cursor;  // the override cursor while it was open
};

// Runs `show`, which opens a message box through the Qt dialogs (`qt`, or
// fresh ones), and closes the box as soon as it is open; what it showed is
// returned.
SeenBox closeTheBox(const std::function<void()> &show, QtDialogs *qt = nullptr) {
  QtDialogs fresh;
  Dialogs *previous = setDialogs(qt ? qt : &fresh);
  SeenBox seen;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      auto *box = qobject_cast<QMessageBox *>(w);
      if (!box || !box->isVisible()) continue;
      seen = {box->windowTitle(), box->text(), box->informativeText(), std::nullopt};
      if (const QCursor *c = QApplication::overrideCursor()) seen.cursor = c->shape();
      box->done(QMessageBox::Ok);
      poll.stop();
    }
  });
  poll.start(1);
  show();
  setDialogs(previous);
  return seen;
}

std::optional<Qt::CursorShape> overrideShape() {
  const QCursor *c = QApplication::overrideCursor();
  return c ? std::optional(c->shape()) : std::nullopt;
}

TEST(QtFailureBox, KeepsThePhraseAndExplainsTheNumber) {
  const SeenBox box = closeTheBox([] { showError(QStringLiteral("Node add failure"), 37); });
  EXPECT_EQ(box.title, QStringLiteral("Error"));
  EXPECT_EQ(box.text, QStringLiteral("Node add failure, error = 37"));
  EXPECT_EQ(box.informative,
            QStringLiteral("37: the node did not answer; check the node id and the bit rate"));
  // A box without a number has no detail.
  EXPECT_EQ(closeTheBox([] { showWarning(QStringLiteral("No slave is selected")); }).informative,
            QString());
}

TEST(QtBusy, WaitCursorWhileBusyButNotOverABox) {
  QtDialogs qt;
  Dialogs *previous = setDialogs(&qt);
  EXPECT_EQ(overrideShape(), std::nullopt);
  {
    const Busy outer;
    EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    { const Busy inner; }
    EXPECT_EQ(overrideShape(), Qt::WaitCursor);  // the outer stretch still runs
    const SeenBox box = closeTheBox([] { showError(QStringLiteral("Node add failure"), 2); }, &qt);
    EXPECT_EQ(box.cursor, Qt::ArrowCursor);
    EXPECT_EQ(overrideShape(), Qt::WaitCursor);
  }
  EXPECT_EQ(overrideShape(), std::nullopt);
  setDialogs(previous);
}

// Asks a Qt Yes/No question and answers it by keys: `key` pressed on the
// box, or on its Yes button (onYes), after `tabs` presses of Tab on the box;
// returns the answer.
bool answerByKey(Qt::Key key, bool onYes, QString *text = nullptr, int tabs = 0) {
  QtDialogs qt;
  Dialogs *previous = setDialogs(&qt);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      auto *box = qobject_cast<QMessageBox *>(w);
      if (!box || !box->isVisible()) continue;
      // Keys go to the box once it has the keyboard: a slow machine shows
      // the box a moment before its default button takes the focus.
      QWidget *focus = QApplication::focusWidget();
      if (!focus || !box->isAncestorOf(focus)) {
        box->activateWindow();
        return;
      }
      poll.stop();
      if (text) *text = box->text();
      for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget *target = onYes ? static_cast<QWidget *>(box->button(QMessageBox::Yes))
                              : QApplication::focusWidget();
      QTest::keyClick(target, key);
      // A key that did not answer leaves the box open: close it as No.
      if (box->isVisible()) box->done(QMessageBox::No);
    }
  });
  poll.start(1);
  const bool yes = dialogs().askYesNo(QStringLiteral("Remove it ?"), QStringLiteral("Q"), nullptr);
  setDialogs(previous);
  return yes;
}

TEST(QtQuestion, KeysAnswerItAndEnterIsTheSafeNo) {
  QString text;
  EXPECT_FALSE(answerByKey(Qt::Key_Return, false, &text));
  EXPECT_EQ(text, QStringLiteral("Remove it ?"));
  EXPECT_FALSE(answerByKey(Qt::Key_Escape, false));
  EXPECT_TRUE(answerByKey(Qt::Key_Space, true));
  // From the focused No, Tab moves to Yes.
  EXPECT_FALSE(answerByKey(Qt::Key_Space, false));
  EXPECT_TRUE(answerByKey(Qt::Key_Space, false, nullptr, 1));
}

class FeedbackTest : public UtilityTest {};

TEST_F(FeedbackTest, RefreshShowsItsProgressInTheStatusLineAndWaits) {
  start({5});
  activate(5);
  scriptNode(5, 3, {.name = "valve"});
  addNode(3);
  click(nodeItem(5, 3));
  auto *status = main->findChild<QStatusBar *>(QStringLiteral("StatusLine"));
  ASSERT_NE(status, nullptr);
  // Connected after the status line: sees what it shows at each step.
  QStringList shown;
  QObject::connect(w->commissioning.get(), &Commissioning::progress, status,
                   [&] { shown << status->currentMessage(); });
  // COB-ID queries made while a busy stretch ran.
  std::size_t queriesAtBegin = 0, queriesWhileBusy = 0;
  recorder.onBusy = [&](bool entering) {
    const std::size_t now = fake_halvex::callCount("HALVEX_COBIDInfo");
    if (entering && recorder.busyDepth == 1) queriesAtBegin = now;
    if (!entering && recorder.busyDepth == 0) queriesWhileBusy += now - queriesAtBegin;
  };
  const std::size_t queriesBefore = fake_halvex::callCount("HALVEX_COBIDInfo");

  QTest::mouseClick(child<QToolButton>(main, "BBtn_Refresh"), Qt::LeftButton);

  ASSERT_EQ(recorder.questions.size(), 1u);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Refreshing Board 5 - Node 3 …"), QString()}));
  EXPECT_TRUE(status->currentMessage().isEmpty());
  EXPECT_EQ(recorder.busyDepth, 0);
  EXPECT_EQ(queriesWhileBusy, 1u);
  EXPECT_EQ(fake_halvex::callCount("HALVEX_COBIDInfo"), queriesBefore + 1);
}

class RefusalTest;

// A button pressed where it cannot act, and what it says.
struct Refusal {
  const char *name;
  std::function<void(RefusalTest &)> arrange;
  std::function<QAbstractButton *(UtilityWindows &)> button;
  QString text;
  QString caption;
  QString detail;
};

class RefusalTest : public UtilityTest, public ::testing::WithParamInterface<Refusal> {
 public:
  void startOnly() { start({5}); }
  void boardOnline() {
    start({5});
    activate(5);
  }
  void boardWithNode(const NodeScript &script) {
    start({5, 2});
    activate(5);
    scriptNode(5, 3, script);
    addNode(3);
  }
  void selectBoardItem() { click(boardItem(5)); }
  UtilityWindows &windows() { return *w; }
};

TEST_P(RefusalTest, SaysWhyItDoesNothing) {
  const Refusal &r = GetParam();
  r.arrange(*this);
  recorder.messages.clear();
  QAbstractButton *button = r.button(*w);
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(recorder.messages.size(), 1u) << r.name;
  EXPECT_EQ(recorder.messages[0].text, r.text);
  EXPECT_EQ(recorder.messages[0].caption, r.caption);
  EXPECT_EQ(recorder.messages[0].detail, r.detail);
  EXPECT_TRUE(recorder.questions.empty());
}

const Refusal kRefusals[] = {
    {"RefreshWithABoardItem",
     [](RefusalTest &t) {
       t.boardOnline();
       t.selectBoardItem();
     },
     [](UtilityWindows &w) {
       return static_cast<QAbstractButton *>(child<QToolButton>(w.main, "BBtn_Refresh"));
     },
     QStringLiteral("Select a node to refresh"), QStringLiteral("Warning"), QString()},
    {"AddSlaveWithNoBoardOnLine",
     [](RefusalTest &t) {
       t.startOnly();
       // What the master library answers for a board that is not open.
       fake_halvex::setResult("HALVEX_AddNode", 2);
       selectEntry(child<QListWidget>(t.windows().node, "List_disNode"),
                   QStringLiteral("Node 003"));
     },
     [](UtilityWindows &w) {
       return static_cast<QAbstractButton *>(child<QPushButton>(w.node, "BBtn_AddNode"));
     },
     QStringLiteral("Node add failure, error = 2"), QStringLiteral("Error"),
     QStringLiteral("2: the board is not on line; bring it on line in the board window")},
    {"ShowDiDoOfANodeWithoutDigitalIo",
     [](RefusalTest &t) {
       t.boardWithNode({.aoCount = 1});
       choose(t.windows().dido.get(), 5, 3);
     },
     [](UtilityWindows &w) {
       return static_cast<QAbstractButton *>(child<QPushButton>(w.dido, "BBtn_ShowDIDO"));
     },
     QStringLiteral("Node 3 has no DI or DO"), QStringLiteral("Warning"), QString()},
    {"ShowAiAoOfANodeWithoutAnalogueIo",
     [](RefusalTest &t) {
       t.boardWithNode({.doCount = 1});
       choose(t.windows().aiao.get(), 5, 3);
     },
     [](UtilityWindows &w) {
       return static_cast<QAbstractButton *>(child<QPushButton>(w.aiao, "BBtn_ShowAIAO"));
     },
     QStringLiteral("Node 3 has no AI or AO"), QStringLiteral("Warning"), QString()},
};

INSTANTIATE_TEST_SUITE_P(Buttons, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FeedbackTest, DoubleClickOnABoardItemStaysQuiet) {
  start({5});
  activate(5);
  main->show();
  QTreeWidget *tree = main->tree();
  click(boardItem(5));
  recorder.messages.clear();
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                     tree->visualItemRect(boardItem(5)).center());
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(recorder.questions.empty());
}

}  // namespace
