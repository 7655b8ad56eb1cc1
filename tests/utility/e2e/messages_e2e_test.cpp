// End to end: the SYNC, EMCY and PDO message panels on the real master
// library and the software board's default network (board 5, node 1: two
// digital input and two digital output groups, TPDO 0x181, RPDO 0x201).
// Also writes the screenshots of these panels with the board's data.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidgetItem>
#include <QWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <vector>

#include "HALVEX.h"
#include "TERNOX_sim.h"
#include "app/utility_windows.h"
#include "common/emcy_view.h"
#include "e2e_support.h"
#include "find_widget.h"
#include "mainwindow/hvx_utility.h"
#include "mainwindow/network_tree.h"
#include "model/line_view.h"
#include "panels/grp_emcy.h"
#include "panels/grp_nodeemcy.h"
#include "panels/grp_noderx.h"
#include "panels/grp_nodetx.h"
#include "panels/grp_rxdata.h"
#include "panels/grp_sync.h"
#include "panels/grp_synccobid.h"
#include "panels/grp_txdata.h"
#include "panels/pag_pdosdo.h"

using namespace hvx;

namespace {

constexpr int kBoard = 5;
constexpr int kNode = 1;

std::uint32_t sdoRead(std::uint16_t index, std::uint8_t subIndex) {
  std::uint8_t reply[HALVEX_MAX_REPLY] = {};
  std::uint16_t length = 0;
  EXPECT_EQ(HALVEX_SDOReadData(kBoard, kNode, index, subIndex, &length, reply), 0);
  EXPECT_EQ(reply[0] & 0xE0, 0x40) << "no expedited upload of " << index;
  return reply[4] | (reply[5] << 8) | (reply[6] << 16) |
         (static_cast<std::uint32_t>(reply[7]) << 24);
}

// The node sends an EMCY with this error code (its object 0x2000).
void triggerEmcy(std::uint16_t code) {
  const std::uint8_t data[2] = {static_cast<std::uint8_t>(code),
                                static_cast<std::uint8_t>(code >> 8)};
  std::uint8_t reply[HALVEX_MAX_REPLY];
  std::uint16_t length = 0;
  ASSERT_EQ(HALVEX_SDOWriteData(kBoard, kNode, 0x2000, 0, 2, data, &length, reply), 0);
}

// The time stamp a PDO line starts with, in units of 0.1 ms.
std::uint64_t stampOf(const QString &line) {
  return line.left(15).remove(QLatin1Char('.')).toULongLong();
}

void save(QWidget *window, const QString &name) {
  flushLines(window);
  QDir().mkpath(QStringLiteral(HVX_SCREENSHOT_DIR));
  ASSERT_TRUE(window->grab().save(QStringLiteral(HVX_SCREENSHOT_DIR "/") + name + ".png"));
}

class MessagesOnTheSoftwareBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    setDialogs(&dialogs);
    w = std::make_unique<UtilityWindows>(*table);
    w->main->show();
    bringOnline(*w, kBoard);
    ASSERT_EQ(table->board(kBoard).Active, 1) << shown();
    addNode(*w, kNode);
    ASSERT_TRUE(dialogs.shown.isEmpty()) << shown();
  }
  void TearDown() override {
    if (table->board(kBoard).Active) {
      select(child<QListWidget>(w->board, "List_enBoard"),
             QStringLiteral("Board 05 -- 1000 K bps"));
      child<QPushButton>(w->board, "BBtn_RemoveBoard")->click();
    }
    w.reset();
    setDialogs(nullptr);
  }

  std::string shown() const { return dialogs.shown.join('\n').toStdString(); }
  NodeRecord &node() { return table->node(kBoard, kNode); }
  int slotOf(PdoDirection side, std::uint16_t cobId) {
    return NetworkTable::pdoSlotByCobId(node(), side, cobId);
  }
  void click(const TreeTarget &target) {
    QTreeWidgetItem *item = w->main->tree()->itemOf(target);
    ASSERT_NE(item, nullptr);
    w->main->tree()->selectItem(item);
    w->main->OnTreeClick();
  }
  void clickSync() { click({TreeLevel::Sync, kBoard, kNode, kNoPdoSlot}); }
  void clickEmcy() { click({TreeLevel::Emcy, kBoard, kNode, kNoPdoSlot}); }
  void sendSync(const QString &period) {
    clickSync();
    QListWidget *list = child<QListWidget>(w->main, "List_SYNCList");
    const auto found =
        list->findItems(QStringLiteral("SYNC Cob ID: 0x080 -- "), Qt::MatchStartsWith);
    ASSERT_EQ(found.size(), 1);
    selectRow(list, list->row(found.first()));
    child<QLineEdit>(w->main, "Edit_SYNC")->setText(period);
    QTest::mouseClick(child<QPushButton>(w->main, "BBtn_SYNC"), Qt::LeftButton);
  }

  NoDialogs dialogs;
  std::unique_ptr<NetworkTable> table = std::make_unique<NetworkTable>();
  std::unique_ptr<UtilityWindows> w;
};

TEST_F(MessagesOnTheSoftwareBoard, SyncEmcyPdoAndRemoteRequest) {
  const int tx = slotOf(PdoDirection::Tx, 0x181);
  const int rx = slotOf(PdoDirection::Rx, 0x201);
  ASSERT_NE(tx, kNoPdoSlot);
  ASSERT_NE(rx, kNoPdoSlot);
  const TextList &received = *node().TxPdo[tx].MsgList;

  // A synchronous transmit PDO (type 1) goes out on every SYNC only.
  ASSERT_EQ(HALVEX_PDOTxType(kBoard, kNode, 0x181, 1), 0);
  sendSync("100");
  ASSERT_TRUE(dialogs.shown.isEmpty()) << shown();
  EXPECT_EQ(child<QListWidget>(w->main, "List_SYNCList")->item(0)->text(),
            "SYNC Cob ID: 0x080 -- Cyclic: 100 ms");
  const int before = received.count();
  ASSERT_TRUE(waitFor([&] { return received.count() >= before + 10; }, 20));
  // The lines come with the SYNCs, 100 ms apart on the board's clock (the
  // median gap: a stalled loop or one late line shifts a gap or two).
  std::vector<std::uint64_t> gaps;
  for (int i = before + 1; i < before + 10; ++i)
    gaps.push_back(stampOf(received.at(i)) - stampOf(received.at(i - 1)));
  std::nth_element(gaps.begin(), gaps.begin() + 4, gaps.end());
  EXPECT_GE(gaps[4], 900u);
  EXPECT_LE(gaps[4], 1100u);

  // Stopped: one more SYNC goes out now, then none. Single SYNCs sent by hand
  // are the markers, each answered by one line, until the lines after the
  // stop span four periods on the board's clock; a cycle still running would
  // add lines of its own.
  const int stopped = received.count();
  sendSync("0");
  EXPECT_EQ(child<QListWidget>(w->main, "List_SYNCList")->item(0)->text(),
            "SYNC Cob ID: 0x080 -- Single");
  const std::uint64_t lastCyclic = stampOf(received.at(stopped - 1));
  int markers = 0;
  while (stampOf(received.at(received.count() - 1)) < lastCyclic + 4000 && markers < 200) {
    const int lines = received.count();
    ASSERT_EQ(HALVEX_SendSYNC(kBoard, 0x80, 0), 0);
    ++markers;
    ASSERT_TRUE(waitFor([&] { return received.count() > lines; }, 5));
    QTest::qWait(25);  // paces the markers
  }
  // The stop's own SYNC, the markers, and at most one cyclic line on its way.
  EXPECT_LE(received.count() - stopped, markers + 2) << "SYNC still running";

  // A remote request returns the inputs as they are (read again by SDO; the
  // inputs change now and then, so a change in between is retried).
  bool matched = false;
  for (int attempt = 0; attempt < 5 && !matched; ++attempt) {
    click(TreeTarget::pdoItem(kBoard, kNode, PdoDirection::Tx, tx));
    const std::uint32_t first = sdoRead(0x6000, 1) | sdoRead(0x6000, 2) << 8;
    QTest::mouseClick(child<QPushButton>(w->main, "BBtn_RtrSend"), Qt::LeftButton);
    const std::uint32_t second = sdoRead(0x6000, 1) | sdoRead(0x6000, 2) << 8;
    if (first != second) continue;
    const QString line = received.at(received.count() - 1);
    EXPECT_TRUE(line.endsWith(QString::asprintf("  --  %02X   %02X   ", first & 0xFF, first >> 8)))
        << line.toStdString();
    EXPECT_EQ(child<QLineEdit>(w->main, "CountEdit")->text(), QString::number(received.count()));
    matched = true;
  }
  EXPECT_TRUE(matched);
  ASSERT_TRUE(dialogs.shown.isEmpty()) << shown();

  // EMCY: into the board's and the node's lists with today's date.
  const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
  triggerEmcy(0x1000);
  ASSERT_TRUE(waitFor([&] { return node().EmcyCount >= 1; }, 10));
  clickEmcy();
  const QString emcy = child<QListWidget>(w->main, "List_EMCYMsg")->item(0)->text();
  EXPECT_TRUE(emcy.startsWith("081 -- 00 10 ")) << emcy.toStdString();
  EXPECT_TRUE(emcy.contains(" -- " + today + " ")) << emcy.toStdString();
  EXPECT_TRUE(table->board(kBoard).EmcyList->lines().contains(emcy));

  // A new EMCY COB-ID: read back from the node, and the next EMCY uses it.
  child<QLineEdit>(w->main, "Edit_NewEMCY")->setText("A1");
  QTest::mouseClick(child<QPushButton>(w->main, "BBtn_ChangeEMCY"), Qt::LeftButton);
  ASSERT_TRUE(dialogs.shown.isEmpty()) << shown();
  EXPECT_EQ(sdoRead(0x1014, 0) & 0x7FF, 0xA1u);
  triggerEmcy(0x2310);
  ASSERT_TRUE(waitFor([&] { return node().EmcyCount >= 2; }, 10));
  EXPECT_TRUE(NetworkTable::emcyTexts(node()).back().startsWith("0A1 -- 10 23 "));
  EXPECT_EQ(table->board(kBoard).EmcyList->lines().mid(1), NetworkTable::emcyTexts(node()).mid(1));

  // A receive PDO sent from the panel sets the outputs.
  click(TreeTarget::pdoItem(kBoard, kNode, PdoDirection::Rx, rx));
  Grp_RxData *panel = child<Grp_RxData>(w->main, "Grp_RxData");
  ASSERT_EQ(node().RxPdo[rx].DataLength, 2);
  child<QLineEdit>(panel, "Edit_RxD0")->setText("5A");
  child<QLineEdit>(panel, "Edit_RxD1")->setText("A5");
  child<QLineEdit>(panel, "Edit_RxDescribe")->setText("pattern");
  QTest::mouseClick(child<QPushButton>(panel, "BBtn_RxAdd"), Qt::LeftButton);
  QTest::mouseClick(child<QPushButton>(panel, "BBtn_RxSend"), Qt::LeftButton);
  ASSERT_TRUE(dialogs.shown.isEmpty()) << shown();
  ASSERT_TRUE(waitFor([&] { return sdoRead(0x6200, 1) == 0x5A; }, 5));
  EXPECT_EQ(sdoRead(0x6200, 2), 0xA5u);

  // The panels with what the board delivered.
  child<QLineEdit>(panel, "Edit_RxD0")->setText("01");
  child<QLineEdit>(panel, "Edit_RxD1")->setText("FF");
  child<QLineEdit>(panel, "Edit_RxDescribe")->setText("all on");
  QTest::mouseClick(child<QPushButton>(panel, "BBtn_RxAdd"), Qt::LeftButton);
  QTest::mouseClick(child<QPushButton>(panel, "BBtn_RxSend"), Qt::LeftButton);
  save(w->main.get(), "msg_01_receive_pdo");
  child<QTabWidget>(panel, "Pag_RxData")->setCurrentWidget(child<QWidget>(panel, "Pag_History"));
  save(w->main.get(), "msg_02_receive_pdo_history");
  click(TreeTarget::pdoItem(kBoard, kNode, PdoDirection::Tx, tx));
  save(w->main.get(), "msg_03_transmit_pdo");
  click({TreeLevel::RxFolder, kBoard, kNode, kNoPdoSlot});
  save(w->main.get(), "msg_04_node_rx_list");
  child<QTabWidget>(w->main, "Pag_NodeRxData")
      ->setCurrentWidget(child<QWidget>(w->main, "Pag_NodeRxHistory"));
  save(w->main.get(), "msg_05_node_rx_history");
  click({TreeLevel::TxFolder, kBoard, kNode, kNoPdoSlot});
  save(w->main.get(), "msg_06_node_tx_list");
  sendSync("250");
  save(w->main.get(), "msg_07_sync");
  sendSync("0");
  clickEmcy();
  save(w->main.get(), "msg_08_emcy");
  EXPECT_TRUE(dialogs.shown.isEmpty()) << shown();
}

}  // namespace

// The EMCY panels say what the lines mean: the master's guarding failure of a
// node that fell silent, and a slave's own emergency. The lines stay as
// received.
TEST_F(MessagesOnTheSoftwareBoard, EmcyPanelsShowWhatTheLinesMean) {
  // (The node's EMCY COB-ID may have been changed by an earlier test.)
  const QString guardingFailure = QStringLiteral(" -- 30 81 11 00 00 00 00 00 -- ");
  triggerEmcy(0x4210);
  ASSERT_TRUE(waitFor([&] { return node().EmcyCount >= 1; }, 10));
  ASSERT_EQ(HALVEX_NMTGuarding(kBoard, kNode, 100, 2), 0);
  ASSERT_EQ(TERNOX_SimulateFault(kBoard, kNode, TERNOX_FAULT_SILENT, 1, 0), 0);
  const bool failed =
      waitFor([&] { return NetworkTable::emcyTexts(node()).last().contains(guardingFailure); }, 10);
  ASSERT_EQ(TERNOX_SimulateFault(kBoard, kNode, TERNOX_FAULT_SILENT, 0, 0), 0);
  ASSERT_EQ(HALVEX_NMTGuarding(kBoard, kNode, 0, 0), 0);
  ASSERT_TRUE(failed) << NetworkTable::emcyTexts(node()).join('\n').toStdString();

  clickEmcy();
  QListWidget *nodeList = child<QListWidget>(w->main, "List_EMCYMsg");
  ASSERT_EQ(nodeList->count(), 2);
  EXPECT_TRUE(nodeList->item(0)->text().contains(" -- 10 42 09 "))
      << nodeList->item(0)->text().toStdString();
  EXPECT_TRUE(nodeList->item(1)->text().contains(guardingFailure));
  const struct {
    int row;
    const char *meaning;
    const char *detail;
  } shown[] = {
      {0, "Device temperature",
       "Error 4210: Device temperature\nClass: temperature\nRegister 09: generic, temperature"},
      {1, "Life guard or heartbeat error",
       "Error 8130: Life guard or heartbeat error\nClass: monitoring / communication\n"
       "Register 11: generic, communication\nManufacturer bytes: 00 00 00 00 00"},
  };
  for (const auto &line : shown) {
    EXPECT_EQ(EmcyLineDelegate::meaningOf(nodeList->model()->index(line.row, 0)), line.meaning);
    selectRow(nodeList, line.row);
    EXPECT_TRUE(child<QLabel>(w->main, "Lab_NodeEMCYDetail")->text().startsWith(line.detail))
        << child<QLabel>(w->main, "Lab_NodeEMCYDetail")->text().toStdString();
  }

  // The board's list follows its last line: the guarding failure.
  QTableView *boardList = w->main->boardEmcyView(kBoard);
  ASSERT_TRUE(waitFor([&] { return boardList->model()->rowCount() == 2; }, 2));
  EXPECT_EQ(EmcyLineDelegate::meaningOf(boardList->model()->index(1, 0)),
            "Life guard or heartbeat error");
  EXPECT_TRUE(child<QLabel>(w->main, "Lab_EMCYDetail")->text().startsWith(shown[1].detail))
      << child<QLabel>(w->main, "Lab_EMCYDetail")->text().toStdString();
  selectRow(nodeList, 0);
  save(w->main.get(), "emcy_decoded");
  // Scrolled right: the meanings beside the lines.
  nodeList->horizontalScrollBar()->setValue(nodeList->horizontalScrollBar()->maximum());
  boardList->horizontalScrollBar()->setValue(nodeList->horizontalScrollBar()->value());
  save(w->main.get(), "emcy_decoded_meanings");
}
