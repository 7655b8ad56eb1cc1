// The toolbar's file buttons: save the settings file, export the received
// messages, load a settings file (and the questions around it: into a
// network that is set up, and on quitting), with the fake master library.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include "dialogs/qt_dialogs.h"

#include "mainwindow/hvx_utility.h"
#include "utility_fixture.h"

using namespace hvx;

namespace {

QByteArray readAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

struct FileButtons : UtilityTest {
  QTemporaryDir dir;
  QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
  void press(const char *button) {
    auto *b = main->findChild<QToolButton *>(QString::fromUtf8(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
};

TEST_F(FileButtons, SaveAndExportWriteTheNetworkUnderTheRuledName) {
  start({0});
  activate(0, 5);
  scriptNode(0, 5, {.name = "io", .rx = {0x205}, .tx = {0x185}});
  addNode(5);
  node(0, 5).SdoResponseList->add(
      QStringLiteral("0000001  1000  00  08 - 43 00 10 00 91 01 0F 00"));

  recorder.fileAnswers = {path("net.hvx.old"), path("log.TXT")};
  press("BBtn_Save");
  press("BBtn_SaveAllMessage");
  EXPECT_EQ(recorder.fileFilters, (QStringList{QStringLiteral("HVX Files (*.hvx)"),
                                               QStringLiteral("Text Files (*.txt)")}));
  const QByteArray settings = readAll(path("net.hvx"));
  EXPECT_TRUE(
      settings.startsWith("HVX Utility Setting Parameter.\n\n[Board: 00 Baudrate: 5]\n"
                          " [Node: 005, SDOCnt: 0000]\n  [RxPDO: 01]\n   [0x205:"))
      << settings.toStdString();
  EXPECT_TRUE(settings.endsWith("[END]"));
  const QByteArray exported = readAll(path("log.TXT.txt"));
  EXPECT_TRUE(
      exported.contains("Board[0].Node[5]:\n SDO Receive Message:\n"
                        "   0000001  1000  00  08 - 43 00 10 00 91 01 0F 00\n"))
      << exported.toStdString();
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('\n').toStdString();

  // Cancelled: nothing written, nothing said. A folder that does not exist:
  // "File save error!" for both.
  press("BBtn_Save");
  recorder.fileAnswers = {path("missing/net"), path("missing/log")};
  press("BBtn_Save");
  press("BBtn_SaveAllMessage");
  ASSERT_EQ(recorder.messages.size(), 2u);
  for (const auto &m : recorder.messages) {
    EXPECT_EQ(m.text, QStringLiteral("File save error!"));
    EXPECT_EQ(m.caption, QStringLiteral("Error"));
  }
}

TEST_F(FileButtons, LoadReplaysTheFileAndReportsWhatStopsIt) {
  start({0, 3});
  scriptNode(0, 5, {.name = "io", .rx = {0x205}, .tx = {0x185}});
  writeFile(path("good.hvx"),
            "HVX Utility Setting Parameter.\n\n[Board: 00 Baudrate: 7]\n"
            " [Node: 005, SDOCnt: 0001]\n  :R  1008  00  00 - XX :name\n[END]");
  writeFile(path("foo.hvx"), "[Board: 03 Baudrate: 2]\n [Foo]\n[Board: 03 Baudrate: 2]\n");
  writeFile(path("nan.hvx"), "[Board: 0G Baudrate: 2]\n");
  recorder.fileAnswers = {path("good.hvx"), path("none.hvx"), path("foo.hvx"), path("nan.hvx")};

  press("BBtn_Load");
  EXPECT_EQ(recorder.fileFilters, QStringList{QStringLiteral("HVX Files (*.hvx)")});
  ASSERT_EQ(table->board(0).Active, 1);
  EXPECT_EQ(table->board(0).BaudIndex, 7);
  ASSERT_EQ(node(0, 5).Present, 1);
  EXPECT_EQ(node(0, 5).SdoList->at(0), QStringLiteral("R  1008  00  00 - XX :name"));
  EXPECT_NE(nodeItem(0, 5), nullptr);
  EXPECT_TRUE(recorder.choiceQuestions.empty());  // nothing was set up before
  // One summary, the same figures the replay program prints.
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(
      recorder.messages[0].text,
      path("good.hvx") + QStringLiteral(": complete at line 6; 3 operation(s) done, 0 failed"));
  EXPECT_EQ(recorder.messages[0].caption, QStringLiteral("Load HVX Utility Setting"));
  EXPECT_EQ(recorder.messages[0].icon, MessageIcon::Information);
  EXPECT_FALSE(main->hasUnsavedChanges());

  recorder.messages.clear();
  recorder.choices = {Choice::Second, Choice::Second, Choice::Second};  // add to the set-up
  press("BBtn_Load");  // a file that is not there: no summary
  press("BBtn_Load");  // an unknown record after a board line: that board stays on line
  press("BBtn_Load");  // a number that does not convert
  EXPECT_EQ(recorder.texts(),
            (QStringList{QStringLiteral("File open error!"), QStringLiteral("File load error!"),
                         path("foo.hvx") + QStringLiteral(": File load error! at line 2; 1 "
                                                          "operation(s) done, 0 failed, the "
                                                          "first at line 2"),
                         path("nan.hvx") + QStringLiteral(": '0G' is not a valid integer value "
                                                          "at line 1; 0 operation(s) done, 0 "
                                                          "failed, the first at line 1")}));
  EXPECT_EQ(recorder.messages.back().icon, MessageIcon::Warning);
  EXPECT_EQ(table->board(3).Active, 1);
  EXPECT_EQ(recorder.applicationErrors,
            QStringList{QStringLiteral("'0G' is not a valid integer value")});
}

// Loading into a network that has a board on line asks first; each answer
// does what it says, and the file is read only after the answer.
TEST_F(FileButtons, LoadingIntoASetUpNetworkAsksToReplaceOrAdd) {
  start({0, 3});
  scriptNode(0, 5, {.name = "io", .rx = {0x205}, .tx = {0x185}});
  writeFile(path("good.hvx"),
            "[Board: 00 Baudrate: 7]\n [Node: 005, SDOCnt: 0001]\n  :R  1008  00  00 - XX :name\n");
  activate(3, 2);
  recorder.fileAnswers = {path("good.hvx"), path("good.hvx"), path("good.hvx"), path("good.hvx")};

  recorder.choices = {Choice::Cancel};
  press("BBtn_Load");
  ASSERT_EQ(recorder.choiceQuestions.size(), 1u);
  EXPECT_EQ(recorder.choiceQuestions[0].text,
            QStringLiteral("The network is set up already. Replace the current set-up, add to "
                           "it, or cancel?"));
  EXPECT_EQ(recorder.choiceQuestions[0].detail, QStringLiteral("&Replace|&Add"));
  EXPECT_EQ(table->board(0).Active, 0);
  EXPECT_TRUE(recorder.messages.empty());  // not even a summary

  // Add: the board on line stays, the file's lines are added to what is there
  // (twice loaded, twice listed).
  recorder.choices = {Choice::Second, Choice::Second};
  press("BBtn_Load");
  press("BBtn_Load");
  EXPECT_EQ(table->board(3).Active, 1);
  ASSERT_EQ(node(0, 5).Present, 1);
  EXPECT_EQ(node(0, 5).SdoList->count(), 2);

  // Replace: every board closed first, so the network is what the file says.
  recorder.choices = {Choice::First};
  press("BBtn_Load");
  EXPECT_EQ(table->board(3).Active, 0);
  ASSERT_EQ(node(0, 5).Present, 1);
  EXPECT_EQ(node(0, 5).SdoList->count(), 1);
  EXPECT_EQ(recorder.choiceQuestions.size(), 4u);
}

// Quitting asks only when the network differs from the last save or load;
// Cancel and a cancelled save keep the window, Discard and a save close it.
TEST_F(FileButtons, QuittingWithChangesAsksToSaveOrDiscard) {
  start({0});
  main->show();
  main->close();  // nothing done yet: no question
  EXPECT_TRUE(recorder.choiceQuestions.empty());
  EXPECT_FALSE(main->isVisible());

  main->show();
  activate(0, 5);
  EXPECT_TRUE(main->hasUnsavedChanges());
  recorder.choices = {Choice::Cancel, Choice::First, Choice::Second};
  main->close();
  EXPECT_TRUE(main->isVisible());
  main->close();  // Save, but the file choice is cancelled
  EXPECT_TRUE(main->isVisible());
  main->close();  // Discard
  EXPECT_FALSE(main->isVisible());
  ASSERT_EQ(recorder.choiceQuestions.size(), 3u);
  EXPECT_EQ(recorder.choiceQuestions[0].text,
            QStringLiteral("The network has changes that are not saved. Save them before "
                           "quitting?"));
  EXPECT_EQ(recorder.choiceQuestions[0].detail, QStringLiteral("&Save|&Discard"));

  main->show();
  recorder.choices = {Choice::First};
  recorder.fileAnswers = {path("net")};
  main->close();  // Save: the file is written, then the window closes
  EXPECT_FALSE(main->isVisible());
  EXPECT_TRUE(readAll(path("net.hvx")).startsWith("HVX Utility Setting Parameter."));
  EXPECT_FALSE(main->hasUnsavedChanges());
}

// Cancel in the progress window, pressed as the first board comes up,
// ends the load before the next line; what was done stays, and the summary
// says where it stopped.
TEST_F(FileButtons, CancelInTheProgressWindowStopsTheLoad) {
  start({0, 3});
  writeFile(path("two.hvx"), "[Board: 00 Baudrate: 7]\n[Board: 03 Baudrate: 7]\n");
  recorder.fileAnswers = {path("two.hvx")};
  bool pressed = false;
  recorder.onBusy = [&](bool begins) {
    auto *progress = main->findChild<QProgressDialog *>(QStringLiteral("Progress_Load"));
    if (begins || pressed || !progress || !table->board(0).Active) return;
    auto *cancel = progress->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_TRUE(progress->labelText().contains(QStringLiteral("activate board 00")))
        << progress->labelText().toStdString();
    QTest::mouseClick(cancel, Qt::LeftButton);
    pressed = true;
  };
  press("BBtn_Load");
  recorder.onBusy = nullptr;
  EXPECT_TRUE(pressed);
  EXPECT_EQ(table->board(0).Active, 1);
  EXPECT_EQ(table->board(3).Active, 0);
  EXPECT_EQ(recorder.texts(),
            QStringList{path("two.hvx") +
                        QStringLiteral(": cancelled at line 1; 1 operation(s) done, 0 failed")});
  EXPECT_EQ(main->findChild<QProgressDialog *>(), nullptr);
}

// The questions with real boxes, answered by keyboard: Enter and Escape are
// Cancel, the underlined letter picks its answer.
TEST_F(FileButtons, QuestionsAreAnsweredByKeyboard) {
  start({0, 3});
  QtDialogs qtDialogs;
  Dialogs *const recording = setDialogs(&qtDialogs);
  main->show();
  activate(3, 2);
  // Each key goes to the next box once it is open (a letter clicks its
  // button a moment later: the box it went to must close first).
  auto answerWith = [](std::vector<int> keys) {
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, keys, answered = QPointer<QMessageBox>()]() mutable {
                       auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                       if (!box || box == answered || keys.empty()) return;
                       QTest::keyClick(box, static_cast<Qt::Key>(keys.front()));
                       answered = box;
                       keys.erase(keys.begin());
                       if (keys.empty()) timer->deleteLater();
                     });
    timer->start(20);
  };
  answerWith({Qt::Key_Return, Qt::Key_Escape, Qt::Key_D});
  main->close();
  EXPECT_TRUE(main->isVisible());
  main->close();
  EXPECT_TRUE(main->isVisible());
  main->close();
  EXPECT_FALSE(main->isVisible());

  main->show();
  writeFile(path("good.hvx"), "[Board: 00 Baudrate: 7]\n");
  EXPECT_EQ(table->board(3).Active, 1);
  recorder.fileAnswers = {path("good.hvx")};
  auto *load = main->findChild<QToolButton *>(QStringLiteral("BBtn_Load"));
  // The file choice is the recorder's; the question and the summary are boxes.
  struct FileFromRecorder : QtDialogs {
    RecordingDialogs *from;
    QString openFileName(QWidget *owner, const QString &filter) override {
      return from->openFileName(owner, filter);
    }
  } mixed;
  mixed.from = &recorder;
  setDialogs(&mixed);
  answerWith({Qt::Key_R, Qt::Key_Return});  // replace, then close the summary
  QTest::mouseClick(load, Qt::LeftButton);
  EXPECT_EQ(table->board(3).Active, 0);
  EXPECT_EQ(table->board(0).Active, 1);
  setDialogs(recording);
}

}  // namespace
