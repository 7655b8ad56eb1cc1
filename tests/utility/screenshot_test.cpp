// Screenshots of the main windows, saved into the build tree for a look at
// the layout (text neither clipped nor overlapping).
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidgetItem>
#include <QtTest/QTest>

#include "mainwindow/network_tree.h"
#include "model/text_list.h"
#include "panels/grp_rxdata.h"
#include "panels/pag_pdosdo.h"
#include "utility_fixture.h"

using namespace hvx;

namespace {

void save(QWidget *widget, const QString &name) {
  QDir().mkpath(QStringLiteral(HVX_SCREENSHOT_DIR));
  const QString path = QStringLiteral(HVX_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
  const QPixmap shot = widget->grab();
  ASSERT_FALSE(shot.isNull());
  ASSERT_TRUE(shot.save(path)) << path.toStdString();
  EXPECT_EQ(QImage(path).size(), widget->size());
}

}  // namespace

class ScreenshotTest : public UtilityTest {};

TEST_F(ScreenshotTest, TheWindowsInTheirMainStates) {
  start({5, 2});
  main->show();
  QTest::qWait(20);
  save(main, QStringLiteral("01_start_look"));

  scriptNode(5, 3,
             {.name = "DIO 16/16",
              .rx = {0x203, 0x303},
              .tx = {0x183, 0x283},
              .doCount = 2,
              .diCount = 2,
              .aoCount = 2,
              .aiCount = 2});
  fake_halvex::Mapping in;
  in.entryCount = 2;
  in.dataLength = 3;
  in.mapping = {0x60000108, 0x64010210};
  fake_halvex::setMapping(5, 0x183, in);
  fake_halvex::Mapping out;
  out.entryCount = 3;
  out.dataLength = 4;
  out.mapping = {0x62000108, 0x62000208, 0x64110110};
  fake_halvex::setMapping(5, 0x203, out);
  scriptNode(5, 12, {.name = "AIO 4", .rx = {0x20C}, .tx = {0x18C}});
  activate(5);
  activate(2);
  click(boardItem(5));
  addNode(3);
  addNode(12);
  NodeRecord &n = node(5, 3);
  for (int i = 0; i < 6; ++i) {
    const QString stamp = QString::asprintf("00000000%02d.%04d", 10 + i, 1234 + i);
    n.TxPdo[0].MsgList->add(stamp + QStringLiteral("  --  01   2F   A0   "));
    n.TxMsgList->add(stamp + QStringLiteral(" -- 183 -- 01   2F   A0   "));
  }
  n.SdoList->add(QStringLiteral("R  1008  00  00 - XX :name"));
  n.SdoResponseList->add(QStringLiteral("R  1008  00  00 - XX :name"));
  n.SdoResponseList->add(QStringLiteral("0000001  1008  00  09 - 44 49 4F 20 31 36 2F 31 36"));

  click(nodeItem(5, 3));
  NetworkTree::expandAll(nodeItem(5, 3));
  save(main, QStringLiteral("02_node_selected"));
  main->PDOSDO->setCurrentIndex(1);
  save(main, QStringLiteral("03_node_pdo_page"));
  main->PDOSDO->setCurrentIndex(0);
  click(pdoItem(5, 3, PdoDirection::Tx, 0));
  save(main, QStringLiteral("04_transmit_pdo_selected"));
  click(pdoItem(5, 3, PdoDirection::Rx, 0));
  save(main, QStringLiteral("05_receive_pdo_selected"));
  click(folderItem(5, 3, PdoDirection::Rx));
  save(main, QStringLiteral("06_receive_folder"));
  click(folderItem(5, 3, PdoDirection::Tx));
  save(main, QStringLiteral("07_transmit_folder"));
  click(syncItem(5, 3));
  save(main, QStringLiteral("08_sync"));
  click(emcyItem(5, 3));
  save(main, QStringLiteral("09_emcy"));
  click(boardItem(5));
  save(main, QStringLiteral("10_board"));

  for (QWidget *window : std::initializer_list<QWidget *>{
           w->board.get(), w->node.get(), w->dido.get(), w->aiao.get(), w->about.get()}) {
    window->show();
    QTest::qWait(10);
    save(window, QStringLiteral("11_") + window->objectName());
  }
}
