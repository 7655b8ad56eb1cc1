// End to end: a settings file loaded into the utility's windows on the real
// master library and the software board's default network (board 5: nodes
// 1, 2 and 3), with the program's own message boxes. A node in the middle of
// the file does not answer: its failure box stands over the progress window,
// the load goes on, the summary names the failing line, and the main window
// takes clicks afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QtTest/QTest>

#include "app/hvx_application.h"
#include "app/utility_windows.h"
#include "dialogs/qt_dialogs.h"
#include "e2e_support.h"
#include "mainwindow/network_tree.h"

using namespace hvx;

namespace {

// A box as it was seen while open.
struct SeenBox {
  QString text;
  QString informative;
  bool overProgress = false;  // owned by the open progress window
  bool overMain = false;      // owned by the main window
};

// Watches for the program's boxes, notes each one and closes it with Enter.
class BoxWatcher {
 public:
  BoxWatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box || box == answered_) return;
      answered_ = box;
      const QWidget *owner = box->parentWidget();
      const auto *progress = qobject_cast<const QProgressDialog *>(owner);
      seen.push_back({box->text(), box->informativeText(), progress && progress->isVisible(),
                      owner && owner->objectName() == QLatin1String("HVX_Utility")});
      QTest::keyClick(box, Qt::Key_Return);
    });
    timer_.start(20);
  }
  std::vector<SeenBox> seen;

 private:
  QTimer timer_;
  QPointer<QMessageBox> answered_;
};

TEST(LoadOnTheSoftwareBoard, AnErrorInTheMiddleIsShownOnTopAndTheWindowTakesInputAfterwards) {
  QtDialogs qtDialogs;
  Dialogs *const previous = setDialogs(&qtDialogs);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("middle.hvx"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "HVX Utility Setting Parameter.\n"
        "\n"
        "[Board: 05 Baudrate: 7]\n"
        " [Node: 001, SDOCnt: 0000]\n"
        " [Node: 009, SDOCnt: 0000]\n"  // no such node: it does not answer
        " [Node: 003, SDOCnt: 0000]\n"
        "[END]\n");
  }
  auto table = std::make_unique<NetworkTable>();
  {
    UtilityWindows w(*table);
    w.main->show();
    BoxWatcher boxes;
    // What --load does once the window is up.
    w.main->loadSettingsFile(QFile::encodeName(path));

    ASSERT_EQ(boxes.seen.size(), 2u);
    const SeenBox &failure = boxes.seen[0];
    EXPECT_TRUE(failure.text.contains(QStringLiteral("failure, error = ")))
        << failure.text.toStdString();
    EXPECT_TRUE(failure.overProgress);
    const SeenBox &summary = boxes.seen[1];
    EXPECT_EQ(summary.text, path + QStringLiteral(": complete at line 7; 4 operation(s) done, 1 "
                                                  "failed, the first at line 5"));
    EXPECT_TRUE(summary.overMain);
    // The load went on after the failure.
    EXPECT_EQ(table->node(5, 1).Present, 1);
    EXPECT_EQ(table->node(5, 3).Present, 1);
    EXPECT_EQ(table->node(5, 9).Present, 0);

    // Nothing modal is left, and a click on a tree item selects it.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(w.main->findChild<QProgressDialog *>(), nullptr);
    NetworkTree *tree = w.main->tree();
    QTreeWidgetItem *nodeOne = tree->itemOf(TreeTarget::nodeItem(5, 1));
    ASSERT_NE(nodeOne, nullptr);
    tree->scrollToItem(nodeOne);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(nodeOne).center());
    EXPECT_EQ(tree->currentItem(), nodeOne);
    EXPECT_EQ(w.selection.node(), 1);
  }
  setDialogs(previous);
}

}  // namespace

int main(int argc, char **argv) {
  qunsetenv("TERNOX_CONFIG");  // the built-in default network
  return runE2eTests(argc, argv);
}
