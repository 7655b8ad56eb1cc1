// The SYNC, EMCY and PDO message panels driven through their controls on the
// fake master library.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QWidget>
#include <QtTest/QTest>

#include "common/list_selection.h"
#include "common/text_view.h"
#include "formatters/list_extent.h"
#include "mainwindow/hvx_utility.h"
#include "model/line_view.h"
#include "model/text_list_model.h"
#include "panels/grp_emcy.h"
#include "panels/grp_nodeemcy.h"
#include "panels/grp_noderx.h"
#include "panels/grp_nodetx.h"
#include "panels/grp_rxdata.h"
#include "panels/grp_sync.h"
#include "panels/grp_synccobid.h"
#include "panels/grp_txdata.h"
#include "utility_fixture.h"

using namespace hvx;

namespace {

// Column 0's cell in the given row, in viewport coordinates, which is where the mouse events must
// land.
QRect rowRect(QTableView *view, int row) {
  return view->visualRect(view->model()->index(row, 0));
}

void clickRow(QTableView *view, int row) {
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowRect(view, row).center());
}

// The single click first selects the row; the tests expect the double click then to load that
// row's line into the inputs and send it.
void doubleClickRow(QTableView *view, int row) {
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowRect(view, row).center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowRect(view, row).center());
}

void press(QPushButton *button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

// The date-time tail of a history line: dd/dd/dddd, two spaces, hh:mm:ss. The prefix "0001 - 201 -
// 01 00 AB - " is 24 characters, hence mid(24) below.
const QRegularExpression kHistoryTime(
    QStringLiteral("^\\d{2}/\\d{2}/\\d{4}  \\d{2}:\\d{2}:\\d{2}$"));

}  // namespace

// Fixture with board 5 holding node 1, scripted with Rx 0x201 and Tx 0x181, and node 2, whose SYNC
// COB-ID is 0x81.
class MessagePanelsTest : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    start({5});
    main->show();
    activate(5);
    scriptNode(5, 1, {.name = "io", .rx = {0x201}, .tx = {0x181}});
    // The 0x201 PDO gets three entries and data length 3, so its lines carry "201 - 3 -" and the
    // tests fill three inputs, Edit_RxD0 to Edit_RxD2.
    fake_halvex::Mapping out;
    out.entryCount = 3;
    out.dataLength = 3;
    out.mapping = {0x62000108, 0x62000208, 0x62000308};
    fake_halvex::setMapping(5, 0x201, out);
    scriptNode(5, 2, {.name = "b", .syncCobId = 0x81});
    addNode(1);
    addNode(2);
    // Setup's calls are cleared so the calls() checks count only each test's clicks.
    fake_halvex::clearCalls();
  }

  std::vector<fake_halvex::Call> calls(const char *function) {
    return fake_halvex::callsTo(function);
  }
  QStringList errors() const { return recorder.applicationErrors; }
  // Fills Edit_RxD0, Edit_RxD1 and so on in order, one text each; later inputs keep their text.
  void setInputs(const QStringList &texts) {
    for (int i = 0; i < texts.size(); ++i)
      child<QLineEdit>(main, QString::asprintf("Edit_RxD%d", i))->setText(texts[i]);
  }
  // Reads the first n inputs, Edit_RxD0 up to Edit_RxD(n-1), in order.
  QStringList inputs(int n) const {
    QStringList texts;
    for (int i = 0; i < n; ++i)
      texts << child<QLineEdit>(main, QString::asprintf("Edit_RxD%d", i))->text();
    return texts;
  }
  void selectSyncLine(const QString &text) {
    selectEntry(child<QListWidget>(main, "List_SYNCList"), text);
  }
};

TEST_F(MessagePanelsTest, SyncIsSentOnceOrCyclicallyAndItsLineFollows) {
  click(syncItem(5, 1));
  Grp_SYNC *sync = child<Grp_SYNC>(main, "Grp_SYNC");
  EXPECT_EQ(lines(child<QListWidget>(sync, "List_SYNCList")),
            (QStringList{"SYNC Cob ID: 0x080 -- Single", "SYNC Cob ID: 0x081 -- Single"}));

  press(child<QPushButton>(sync, "BBtn_SYNC"));  // nothing selected
  ASSERT_FALSE(recorder.messages.empty());
  EXPECT_EQ(recorder.messages.back().text, "No item is selected");
  EXPECT_EQ(recorder.messages.back().icon, MessageIcon::Warning);

  selectSyncLine("SYNC Cob ID: 0x080 -- Single");
  child<QLineEdit>(sync, "Edit_SYNC")->setText("100");
  press(child<QPushButton>(sync, "BBtn_SYNC"));
  ASSERT_EQ(calls("HALVEX_SendSYNC").size(), 1u);
  // The typed period 100 is sent as 1000, with board 5 and COB-ID 0x80, and the line turns to
  // "Cyclic: 100 ms".
  EXPECT_EQ(calls("HALVEX_SendSYNC")[0].args, (std::vector<std::int64_t>{5, 0x80, 1000}));
  EXPECT_EQ(lines(child<QListWidget>(sync, "List_SYNCList")),
            (QStringList{"SYNC Cob ID: 0x080 -- Cyclic: 100 ms", "SYNC Cob ID: 0x081 -- Single"}));

  selectSyncLine("SYNC Cob ID: 0x080 -- Cyclic: 100 ms");
  child<QLineEdit>(sync, "Edit_SYNC")->setText("1x");
  press(child<QPushButton>(sync, "BBtn_SYNC"));
  // "1x" is refused before sending, so the count stays 1.
  EXPECT_EQ(errors(), QStringList{"'1x' is not a valid integer value"});
  EXPECT_EQ(calls("HALVEX_SendSYNC").size(), 1u);

  child<QLineEdit>(sync, "Edit_SYNC")->clear();  // an empty period is a single SYNC
  press(child<QPushButton>(sync, "BBtn_SYNC"));
  // The empty field is written back as "0", sent as period 0, and the line returns to "Single".
  EXPECT_EQ(child<QLineEdit>(sync, "Edit_SYNC")->text(), "0");
  EXPECT_EQ(calls("HALVEX_SendSYNC").back().args, (std::vector<std::int64_t>{5, 0x80, 0}));
  EXPECT_EQ(lines(child<QListWidget>(sync, "List_SYNCList")).first(),
            "SYNC Cob ID: 0x080 -- Single");
}

TEST_F(MessagePanelsTest, CobIdChangesRelabelTheTreeItems) {
  click(syncItem(5, 1));
  child<QLineEdit>(main, "Edit_NewSYNC")->setText("81");
  press(child<QPushButton>(main, "BBtn_ChangeSYNC"));
  // The typed "81" is read as hex, 0x81, and the tree label is updated to match.
  EXPECT_EQ(calls("HALVEX_ChangeSYNCID").back().args, (std::vector<std::int64_t>{5, 1, 0x81}));
  EXPECT_EQ(syncItem(5, 1)->text(0), "CSYNC ID: 0x81");
  EXPECT_EQ(lines(child<QListWidget>(main, "List_SYNCList")),
            QStringList{"SYNC Cob ID: 0x081 -- Single"});

  click(emcyItem(5, 1));
  // Surrounding spaces are dropped and "a1" is read as hex, 0xA1; the label shows it in upper
  // case.
  child<QLineEdit>(main, "Edit_NewEMCY")->setText(" a1 ");
  press(child<QPushButton>(main, "BBtn_ChangeEMCY"));
  EXPECT_EQ(node(5, 1).EmcyCobId, 0xA1);
  EXPECT_EQ(emcyItem(5, 1)->text(0), "EMCY ID: 0xA1");

  // The change call returns 121, so the error is shown and the label keeps 0xA1.
  fake_halvex::pushResult("HALVEX_ChangeEMCYID", 121);
  child<QLineEdit>(main, "Edit_NewEMCY")->setText("B1");
  press(child<QPushButton>(main, "BBtn_ChangeEMCY"));
  EXPECT_EQ(recorder.messages.back().text, "Change EMCY Cob Id failure, error = 121");
  EXPECT_EQ(emcyItem(5, 1)->text(0), "EMCY ID: 0xA1");
}

// Queues eleven EMCY messages from node 1, numbered by their first byte and second, plus one from
// node 9, which was never added.
TEST_F(MessagePanelsTest, ElevenEmcyMessagesAndOneFromAnAbsentNode) {
  for (int k = 1; k <= 11; ++k) {
    fake_halvex::EmcyMessage m;
    m.node = 1;
    m.cobId = 0x81;
    m.data = {static_cast<std::uint8_t>(k), 0x82, 0x11};
    m.month = 12;
    m.day = 14;
    m.hour = 11;
    m.minute = 15;
    m.second = static_cast<std::uint16_t>(k);
    fake_halvex::queueEmcy(5, m);
  }
  fake_halvex::EmcyMessage absent;
  absent.node = 9;
  absent.cobId = 0x89;
  fake_halvex::queueEmcy(5, absent);
  click(emcyItem(5, 1));
  // Collected by the main window's EMCY timer (500 ms) once it ticks.
  ASSERT_TRUE(child<QTimer>(main, "Timer_EMCY")->isActive());
  // The timer may need several ticks, so the wait allows up to 5000 ms for the node list to reach
  // ten lines.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return lines(child<QListWidget>(main, "List_EMCYMsg")).size() == 10; }, 5000));

  const QStringList nodeLines = lines(child<QListWidget>(main, "List_EMCYMsg"));
  ASSERT_EQ(nodeLines.size(), 10);
  // The node list keeps the last ten, k = 2 to 11. Data is padded to eight bytes with 00.
  EXPECT_EQ(nodeLines.front(), "081 -- 02 82 11 00 00 00 00 00 -- 12/14/2026 11:15:02");
  EXPECT_EQ(nodeLines.back(), "081 -- 0B 82 11 00 00 00 00 00 -- 12/14/2026 11:15:11");
  TextListModel *board = lineModel(main->boardEmcyView(5));
  const QStringList boardLines = lines(board);
  // The board list keeps all twelve, including node 9's message, and selects its last line, index
  // 11.
  ASSERT_EQ(boardLines.size(), 12);
  EXPECT_EQ(boardLines.front(), "081 -- 01 82 11 00 00 00 00 00 -- 12/14/2026 11:15:01");
  EXPECT_TRUE(boardLines.back().startsWith("089 -- "));
  EXPECT_EQ(selectedLine(main->boardEmcyView(5)), 11);

  // Clearing the board list leaves the node's ten lines.
  press(child<QPushButton>(main, "BBtn_ClearBoardEMCY"));
  EXPECT_TRUE(lines(board).isEmpty());
  EXPECT_EQ(lines(child<QListWidget>(main, "List_EMCYMsg")).size(), 10);
}

TEST_F(MessagePanelsTest, PreparedMessageIsBuiltLoadedBackAndSent) {
  click(pdoItem(5, 1, PdoDirection::Rx, 0));
  Grp_RxData *rx = child<Grp_RxData>(main, "Grp_RxData");
  // "1" and "" are padded to 01 and 00 in the added line and "ab" becomes AB, while the inputs
  // keep the lowercase "ab".
  setInputs({"1", "", "ab"});
  child<QLineEdit>(rx, "Edit_RxDescribe")->setText("x");
  press(child<QPushButton>(rx, "BBtn_RxAdd"));
  EXPECT_EQ(lines(lineModel(child<QTableView>(rx, "List_PdoRxMsg"))),
            QStringList{"201 - 3 - 01  00  AB   :x"});
  EXPECT_EQ(inputs(3), (QStringList{"01", "00", "ab"}));

  setInputs({"FF", "FF", "FF"});
  child<QLineEdit>(rx, "Edit_RxDescribe")->setText("other");
  // Clicking the row overwrites the FF inputs and the description with the stored line's values.
  clickRow(child<QTableView>(rx, "List_PdoRxMsg"), 0);
  EXPECT_EQ(inputs(3), (QStringList{"01", "00", "AB"}));
  EXPECT_EQ(child<QLineEdit>(rx, "Edit_RxDescribe")->text(), "x");

  press(child<QPushButton>(rx, "BBtn_RxSend"));
  ASSERT_EQ(calls("HALVEX_PDOWrite").size(), 1u);
  EXPECT_EQ(calls("HALVEX_PDOWrite")[0].data, (std::vector<std::uint8_t>{0x01, 0x00, 0xAB}));
  const QStringList history = lines(lineModel(child<QTableView>(rx, "List_PdoRxHistory")));
  ASSERT_EQ(history.size(), 1);
  EXPECT_TRUE(history[0].startsWith("0001 - 201 - 01 00 AB - "));
  EXPECT_TRUE(kHistoryTime.match(history[0].mid(24)).hasMatch()) << history[0].toStdString();
  // The node-wide history holds the same line as the PDO's history.
  EXPECT_EQ(node(5, 1).RxHistoryList->lines(), history);

  // An empty input becomes "0x" at send time, which fails conversion, so nothing is sent and no
  // history line is added.
  setInputs({"01", "", "AB"});  // an empty input: conversion error, nothing sent
  press(child<QPushButton>(rx, "BBtn_RxSend"));
  EXPECT_EQ(errors(), QStringList{"'0x' is not a valid integer value"});
  EXPECT_EQ(calls("HALVEX_PDOWrite").size(), 1u);
  EXPECT_EQ(lines(lineModel(child<QTableView>(rx, "List_PdoRxHistory"))).size(), 1);

  // A failed write is reported and adds no history line.
  fake_halvex::pushResult("HALVEX_PDOWrite", 48);
  setInputs({"01", "02", "03"});
  press(child<QPushButton>(rx, "BBtn_RxSend"));
  EXPECT_EQ(recorder.messages.back().text, "Output PDO data failure, error = 48");
  EXPECT_EQ(lines(lineModel(child<QTableView>(rx, "List_PdoRxHistory"))).size(), 1);

  doubleClickRow(child<QTableView>(rx, "List_PdoRxMsg"), 0);  // loads the line, then sends it
  EXPECT_EQ(inputs(3), (QStringList{"01", "00", "AB"}));
  EXPECT_EQ(calls("HALVEX_PDOWrite").back().data, (std::vector<std::uint8_t>{0x01, 0x00, 0xAB}));
  // History lines are numbered by a running count, so this send is 0002.
  EXPECT_TRUE(lines(lineModel(child<QTableView>(rx, "List_PdoRxHistory")))
                  .last()
                  .startsWith("0002 - 201 - 01 00 AB - "));

  // The clear button is on the history tab. Clearing empties the history but keeps the prepared
  // messages.
  child<QTabWidget>(rx, "Pag_RxData")->setCurrentWidget(child<QWidget>(rx, "Pag_History"));
  press(child<QPushButton>(rx, "BBtn_ClearRxList"));
  EXPECT_TRUE(lines(lineModel(child<QTableView>(rx, "List_PdoRxHistory"))).isEmpty());
  EXPECT_EQ(lines(lineModel(child<QTableView>(rx, "List_PdoRxMsg"))).size(), 1);
}

TEST_F(MessagePanelsTest, ChangeDeleteAndTheHorizontalExtent) {
  click(pdoItem(5, 1, PdoDirection::Rx, 0));
  Grp_RxData *rx = child<Grp_RxData>(main, "Grp_RxData");
  const PdoSlot &pdo = node(5, 1).RxPdo[0];
  // Change with no row selected only warns.
  press(child<QPushButton>(rx, "BBtn_RxChange"));
  EXPECT_EQ(recorder.messages.back().text, "No item is selected");
  for (const char *description : {"short", "a much longer description", "middle one"}) {
    setInputs({"01", "02", "03"});
    child<QLineEdit>(rx, "Edit_RxDescribe")->setText(description);
    press(child<QPushButton>(rx, "BBtn_RxAdd"));
  }
  // The extent is the width of the longest line, and the column is made at least that wide.
  const int widest = lineWidth(static_cast<int>(pdo.MsgList->at(1).size()));
  EXPECT_EQ(pdo.MsgExtent, widest);
  EXPECT_GE(child<QTableView>(rx, "List_PdoRxMsg")->columnWidth(0), widest);

  clickRow(child<QTableView>(rx, "List_PdoRxMsg"), 0);  // a narrower line goes: the extent stays
  press(child<QPushButton>(rx, "BBtn_RxDel"));
  EXPECT_EQ(pdo.MsgExtent, widest);
  clickRow(child<QTableView>(rx, "List_PdoRxMsg"), 0);  // the widest goes: down to the next widest
  press(child<QPushButton>(rx, "BBtn_RxDel"));
  EXPECT_EQ(lines(lineModel(child<QTableView>(rx, "List_PdoRxMsg"))),
            QStringList{"201 - 3 - 01  02  03   :middle one"});
  EXPECT_EQ(pdo.MsgExtent, lineWidth(static_cast<int>(pdo.MsgList->at(0).size())));

  clickRow(child<QTableView>(rx, "List_PdoRxMsg"), 0);
  // Single hex digits are padded, "a" to 0A, and the description loaded by the click is kept.
  setInputs({"a", "b", "c"});
  press(child<QPushButton>(rx, "BBtn_RxChange"));
  EXPECT_EQ(lines(lineModel(child<QTableView>(rx, "List_PdoRxMsg"))),
            QStringList{"201 - 3 - 0A  0B  0C   :middle one"});
}

TEST_F(MessagePanelsTest, NodeListSendNumbersEachHistoryByItsOwnCount) {
  NodeRecord &n = node(5, 1);
  // Pre-fills the PDO with one prepared line and one history line numbered 0001, so the counts
  // below differ between the two histories.
  n.RxPdo[0].MsgList->add(QStringLiteral("201 - 3 - 01  00  AB   :x"));
  n.RxPdo[0].HistoryList->add(QStringLiteral("0001 - 201 - 00 00 00 - earlier"));
  click(folderItem(5, 1, PdoDirection::Rx));
  Grp_NodeRx *nodeRx = child<Grp_NodeRx>(main, "Grp_NodeRx");
  press(child<QPushButton>(nodeRx, "BBtn_NodeRxSend"));  // nothing selected: nothing happens
  EXPECT_TRUE(calls("HALVEX_PDOWrite").empty());
  EXPECT_TRUE(recorder.messages.empty());

  clickRow(child<QTableView>(nodeRx, "List_NodeRxMsg"), 0);
  press(child<QPushButton>(nodeRx, "BBtn_NodeRxSend"));
  ASSERT_EQ(calls("HALVEX_PDOWrite").size(), 1u);
  EXPECT_EQ(calls("HALVEX_PDOWrite")[0].args, (std::vector<std::int64_t>{5, 0x201, 0, 3}));
  // The PDO's history goes on to 0002 while the empty node history starts at 0001: each list is
  // numbered by its own count.
  EXPECT_TRUE(n.RxPdo[0].HistoryList->at(1).startsWith("0002 - 201 - 01 00 AB - "));
  EXPECT_TRUE(n.RxHistoryList->at(0).startsWith("0001 - 201 - 01 00 AB - "));
  // The history's selection is left as it was: none, then the line chosen.
  QTableView *history = child<QTableView>(nodeRx, "List_NodeRxHistory");
  // Sending leaves the history selection as it was: none here.
  EXPECT_EQ(selectedLine(history), -1);
  selectLine(history, 0);

  doubleClickRow(child<QTableView>(nodeRx, "List_NodeRxMsg"), 0);
  EXPECT_EQ(calls("HALVEX_PDOWrite").size(), 2u);
  EXPECT_EQ(n.RxHistoryList->count(), 2);
  // After the second send, the row chosen by hand is still selected.
  EXPECT_EQ(selectedLine(history), 0);
  press(child<QPushButton>(nodeRx, "BBtn_ClearNodeRxList"));
  // Clearing the node history leaves the PDO's own history, now 3 lines, untouched.
  EXPECT_EQ(n.RxHistoryList->count(), 0);
  EXPECT_EQ(n.RxPdo[0].HistoryList->count(), 3);
}

TEST_F(MessagePanelsTest, RemoteRequestAndClearedCounts) {
  fake_halvex::PdoMessage reply;
  reply.cobId = 0x181;
  // timeLow 123456789 is shown as "0000012345.6789": the last four digits after the point, ten
  // digits before it.
  reply.timeLow = 123456789;
  fake_halvex::setRemote(5, 0x181, reply);
  click(pdoItem(5, 1, PdoDirection::Tx, 0));
  Grp_TxData *tx = child<Grp_TxData>(main, "Grp_TxData");
  press(child<QPushButton>(tx, "BBtn_RtrSend"));
  EXPECT_EQ(lines(lineModel(child<QTableView>(tx, "List_PdoTxMsg"))),
            QStringList{"0000012345.6789  --  XX"});
  EXPECT_EQ(child<QLineEdit>(tx, "CountEdit")->text(), "1");
  // The node list line also carries the COB-ID, 181, between its separators.
  EXPECT_EQ(node(5, 1).TxMsgList->lines(), QStringList{"0000012345.6789 -- 181 -- XX"});
  press(child<QPushButton>(tx, "BBtn_ClearTxData"));
  // Clearing the PDO panel resets its count to 0. The folder panel below still counts 1 until its
  // own clear empties TxMsgList.
  EXPECT_EQ(child<QLineEdit>(tx, "CountEdit")->text(), "0");

  click(folderItem(5, 1, PdoDirection::Tx));
  EXPECT_EQ(child<QLineEdit>(main, "TxCountEdit")->text(), "1");
  press(child<QPushButton>(main, "BBtn_ClearNodeTxList"));
  EXPECT_EQ(child<QLineEdit>(main, "TxCountEdit")->text(), "0");
  EXPECT_EQ(node(5, 1).TxMsgList->count(), 0);
}
