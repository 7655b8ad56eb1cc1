// The main window grows: the tree and the panels share the width through a
// splitter, lists grow, controls keep their size; the layout is kept
// between runs; secondary windows open beside the main window on screen.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QtTest/QTest>

#include "common/window_placement.h"
#include "mainwindow/network_tree.h"
#include "panels/grp_nodetx.h"
#include "panels/pag_pdosdo.h"
#include "utility_fixture.h"

using namespace hvx;

namespace {

QRect inWindow(const QWidget *w, const QWidget *window) {
  return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

const QString kLongName = QStringLiteral("Digital and analogue IO module 16/16 rev. B");

}  // namespace

class WindowLayoutTest : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    start({5});
    main->show();
    scriptNode(5, 3, {.name = kLongName});
    activate(5);
    addNode(3);
    click(nodeItem(5, 3));
    child<Pag_PDOSDO>(main, "Pag_PDOSDO")->setCurrentIndex(1);
    QTest::qWait(10);
  }
};

TEST_F(WindowLayoutTest, TreeAndListsGrowWithTheWindow) {
  // The drawn look at the opening size.
  EXPECT_EQ(main->size(), QSize(609, 473 + 22));  // and the status line below
  // One pixel taller than drawn: the panels' area holds Grp_NodeEMCY (297 + 169).
  EXPECT_EQ(inWindow(main->tree(), main), QRect(8, 64, 193, 402));
  EXPECT_EQ(child<Grp_NodeTx>(main, "Grp_NodeTx")->geometry(), QRect(0, 185, 393, 185));
  const QRect tree = main->tree()->geometry();
  const QSize list = child<QTableView>(main, "List_NodeTxMsg")->size();
  const QSize button = child<QPushButton>(main, "BBtn_ClearNodeTxList")->size();

  main->resize(1280, 900);
  QTest::qWait(10);
  EXPECT_GT(main->tree()->width(), tree.width());
  EXPECT_GT(main->tree()->height(), tree.height());
  EXPECT_GT(child<QTableView>(main, "List_NodeTxMsg")->width(), list.width());
  EXPECT_GT(child<QTableView>(main, "List_NodeTxMsg")->height(), list.height());
  EXPECT_EQ(child<QPushButton>(main, "BBtn_ClearNodeTxList")->size(), button);
  // Everything stays inside the window.
  EXPECT_TRUE(main->rect().contains(inWindow(child<Pag_PDOSDO>(main, "Pag_PDOSDO"), main)));
  EXPECT_TRUE(child<Pag_PDOSDO>(main, "Pag_PDOSDO")
                  ->pdoPage()
                  ->rect()
                  .contains(child<Grp_NodeTx>(main, "Grp_NodeTx")->geometry()));
  EXPECT_TRUE(child<Grp_NodeTx>(main, "Grp_NodeTx")
                  ->rect()
                  .contains(child<QTableView>(main, "List_NodeTxMsg")->geometry()));
  QDir().mkpath(QStringLiteral(HVX_SCREENSHOT_DIR));
  EXPECT_TRUE(main->grab().save(QStringLiteral(HVX_SCREENSHOT_DIR "/20_grown_1280x900.png")));
}

TEST_F(WindowLayoutTest, PanelsOpenAtTheirDrawnPlaces) {
  click(boardItem(5));
  EXPECT_EQ(inWindow(main->findChild<QWidget *>("Grp_NodePara"), main), QRect(208, 64, 393, 401));
  click(folderItem(5, 3, PdoDirection::Tx));
  EXPECT_EQ(inWindow(main->findChild<QWidget *>("Grp_PDOCobId"), main), QRect(208, 64, 153, 217));
  EXPECT_EQ(inWindow(main->findChild<QWidget *>("Grp_PDOPara"), main), QRect(368, 64, 233, 217));
  EXPECT_EQ(inWindow(child<Grp_NodeTx>(main, "Grp_NodeTx"), main), QRect(208, 280, 393, 185));
}

TEST_F(WindowLayoutTest, SizeAndSplitterAreRemembered) {
  QTemporaryDir dir;
  QSettings settings(dir.filePath(QStringLiteral("layout.ini")), QSettings::IniFormat);
  main->resize(1000, 700);
  child<QSplitter>(main, "Split_Main")->setSizes({300, 690});
  QTest::qWait(10);
  const QList<int> sizes = child<QSplitter>(main, "Split_Main")->sizes();
  main->saveLayout(settings);
  settings.sync();

  main->resize(609, 495);
  child<QSplitter>(main, "Split_Main")->setSizes({193, 398});
  QTest::qWait(10);
  main->restoreLayout(QSettings(settings.fileName(), QSettings::IniFormat));
  QTest::qWait(10);
  EXPECT_EQ(main->size(), QSize(1000, 700));
  EXPECT_EQ(child<QSplitter>(main, "Split_Main")->sizes(), sizes);
}

TEST_F(WindowLayoutTest, FullDeviceNameInTooltipAndPageCorner) {
  const QString label = QStringLiteral("Node 3: ") + kLongName;
  EXPECT_EQ(nodeItem(5, 3)->toolTip(0), label);
  QLabel *corner = child<QLabel>(main, "Lab_NodeName");
  EXPECT_EQ(corner->toolTip(), label);
  EXPECT_TRUE(corner->isVisible());
  // Shortened to the room beside the tabs at the drawn size, whole when wide.
  EXPECT_NE(corner->text(), label);
  EXPECT_LE(corner->fontMetrics().horizontalAdvance(corner->text()),
            corner->contentsRect().width());
  main->resize(1280, 900);
  QTest::qWait(10);
  EXPECT_EQ(corner->text(), label);
}

TEST(WindowPlacementTest, BesideTheMainWindowAndOnTheScreen) {
  const QRect screen(0, 0, 1920, 1080);
  const struct {
    QRect main;
    QSize window;
    QPoint at;
  } cases[] = {
      {{100, 100, 609, 473}, {400, 300}, {100 + 609 + 8, 100}},    // room on the right
      {{1400, 100, 500, 400}, {400, 300}, {1400 - 8 - 400, 100}},  // only on the left
      {{200, 100, 1500, 400}, {400, 300}, {1920 - 400, 100}},      // no room: inside the screen
      {{100, 900, 609, 473}, {400, 300}, {100 + 609 + 8, 1080 - 300}},  // kept above the bottom
      {{100, 100, 609, 473}, {2500, 300}, {0, 100}},  // wider than the screen: left edge on it
  };
  for (const auto &c : cases) {
    EXPECT_EQ(placeBeside(c.main, c.window, screen), c.at) << c.main.x() << "," << c.main.y();
  }
}
