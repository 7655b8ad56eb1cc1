// The tree selection handler's views.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidgetItem>
#include <QWidget>
#include <QtTest/QTest>

#include "common/list_selection.h"
#include "common/text_view.h"
#include "mainwindow/network_tree.h"
#include "model/emcy_collect.h"
#include "model/line_view.h"
#include "model/text_list_model.h"
#include "panels/grp_emcy.h"
#include "panels/grp_nodeemcy.h"
#include "panels/grp_nodepara.h"
#include "panels/grp_noderx.h"
#include "panels/grp_nodetx.h"
#include "panels/grp_pdocobid.h"
#include "panels/grp_pdomap.h"
#include "panels/grp_pdopara.h"
#include "panels/grp_rxdata.h"
#include "panels/grp_sync.h"
#include "panels/grp_synccobid.h"
#include "panels/grp_txdata.h"
#include "panels/pag_pdosdo.h"
#include "utility_fixture.h"

using namespace hvx;

// Drives the tree selection handler and checks which panels it shows and what they hold. SetUp
// starts with boards 5 and 2 detected and board 5 active. Each test scripts nodes on the fake
// driver, adds them, moves the selection by click, right button, arrow keys or an add, then
// compares the set of shown panels and their lists, titles and counts. visiblePanels gathers
// fourteen panels and returns the names of those not hidden, sorted, so expected lists are written
// in alphabetical order.
class TreeViewTest : public UtilityTest {
 protected:
  void SetUp() override {
    // The base fixture must be set up before start() can use it. activate(5) then makes board 5
    // the current board for the adds in each test.
    UtilityTest::SetUp();
    start({5, 2});
    main->show();
    activate(5);
  }
  // Visible panels, by object name.
  QStringList visiblePanels() const {
    QStringList names;
    for (QWidget *panel : std::initializer_list<QWidget *>{
             child<Grp_NodePara>(main, "Grp_NodePara"), child<Grp_PDOCobId>(main, "Grp_PDOCobId"),
             child<Grp_PDOMap>(main, "Grp_PDOMapIn"), child<Grp_PDOMap>(main, "Grp_PDOMapOut"),
             child<Grp_PDOPara>(main, "Grp_PDOPara"), child<Grp_SYNC>(main, "Grp_SYNC"),
             child<Grp_SYNCCobId>(main, "Grp_SYNCCobId"), child<Grp_EMCY>(main, "Grp_EMCY"),
             child<Grp_NodeEMCY>(main, "Grp_NodeEMCY"), child<Grp_RxData>(main, "Grp_RxData"),
             child<Grp_TxData>(main, "Grp_TxData"), child<Grp_NodeRx>(main, "Grp_NodeRx"),
             child<Grp_NodeTx>(main, "Grp_NodeTx"), child<Pag_PDOSDO>(main, "Pag_PDOSDO")}) {
      // The node panels sit on a page that need not be the page on show.
      if (!panel->isHidden()) names << panel->objectName();
    }
    // Sorting makes the comparison independent of the order the panels are listed in.
    names.sort();
    return names;
  }
};

TEST_F(TreeViewTest, BoardViewListsPresentNodesInFourParallelLists) {
  // Nodes 3 and 17 are scripted on board 5 and added, so both appear in the board view.
  scriptNode(5, 3, {.name = "a"});
  scriptNode(5, 17, {.name = "b"});
  addNode(3);
  addNode(17);
  // The record is changed after the add, and the board view reads it when clicked. Node 17 shows
  // "00500 ms" and "Stop Status", while node 3 keeps "00000 ms" and "Operational".
  node(5, 17).GuardTime = 500;
  node(5, 17).NmtState = canopen::kStateStopped;
  click(boardItem(5));
  EXPECT_EQ(visiblePanels(), QStringList{"Grp_NodePara"});
  // A board view selects no node, and node 0 stands for that.
  EXPECT_EQ(w->selection.node(), 0);
  // Node numbers are padded to three digits, so 17 becomes "017". The plain node lists indent each
  // entry by four spaces.
  EXPECT_EQ(lines(child<QListWidget>(main, "List_GuardNode")),
            (QStringList{"    Node 003", "    Node 017"}));
  EXPECT_EQ(lines(child<QListWidget>(main, "List_StatusNode")),
            (QStringList{"    Node 003", "    Node 017"}));
  EXPECT_EQ(lines(child<QListWidget>(main, "List_Guarding")),
            (QStringList{"Node 003 - 00000 ms", "Node 017 - 00500 ms"}));
  EXPECT_EQ(lines(child<QListWidget>(main, "List_Status")),
            (QStringList{"Node 003 - Operational", "Node 017 - Stop Status"}));
}

TEST_F(TreeViewTest, NodeViewShowsThePageControlWithTheNodesLists) {
  scriptNode(5, 3, {.name = "a"});
  scriptNode(5, 5, {.name = "b", .rx = {0x205}});
  addNode(3);
  addNode(5);
  // Lines go straight into the node's SDO and Tx message lists, which the node view shows.
  node(5, 5).SdoList->add(QStringLiteral("R  1008  00  00 - XX :name"));
  node(5, 5).TxMsgList->add(QStringLiteral("0000000001.0000 -- 185 -- 01   "));
  // A folder view first, then the node view, so the node panels must move from below the PDO
  // panels onto the page.
  click(folderItem(5, 3, PdoDirection::Rx));
  click(nodeItem(5, 5));
  EXPECT_EQ(visiblePanels(), (QStringList{"Grp_NodeRx", "Grp_NodeTx", "Pag_PDOSDO"}));
  // In the node view the Rx list panel is reparented onto the PDO page of Pag_PDOSDO.
  EXPECT_EQ(child<Grp_NodeRx>(main, "Grp_NodeRx")->parentWidget(),
            child<Pag_PDOSDO>(main, "Pag_PDOSDO")->pdoPage());
  EXPECT_EQ(child<Grp_NodeTx>(main, "Grp_NodeTx")->pos(), QPoint(0, 185));
  EXPECT_EQ(child<Grp_RxSDO>(main, "Grp_RxSDO")->title(), QStringLiteral("RxSDO - Node 5"));
  EXPECT_EQ(child<Grp_TxSDO>(main, "Grp_TxSDO")->title(), QStringLiteral("Response List - Node 5"));
  EXPECT_EQ(child<Grp_NodeRx>(main, "Grp_NodeRx")->title(), QStringLiteral("Rx List - Node 5"));
  EXPECT_EQ(child<Grp_NodeTx>(main, "Grp_NodeTx")->title(), QStringLiteral("Tx List - Node 5"));
  EXPECT_EQ(lines(lineModel(child<QTableView>(main, "List_SdoList"))),
            QStringList{"R  1008  00  00 - XX :name"});
  // The Tx count is the number of lines in the node's Tx message list: one line gives "1".
  EXPECT_EQ(child<QLineEdit>(main, "TxCountEdit")->text(), QStringLiteral("1"));
  EXPECT_EQ(w->selection.node(), 5);

  // A folder view afterwards puts the node panel back below the PDO panels.
  click(folderItem(5, 5, PdoDirection::Rx));
  // The panel returns to Panel_Area and sits at (208, 280) in window coordinates.
  EXPECT_EQ(child<Grp_NodeRx>(main, "Grp_NodeRx")->parentWidget(),
            child<QWidget>(main, "Panel_Area"));
  EXPECT_EQ(child<Grp_NodeRx>(main, "Grp_NodeRx")->mapTo(main, QPoint(0, 0)), QPoint(208, 280));
}

TEST_F(TreeViewTest, SyncViewListsEachCobIdOnceAndMarksCyclicOnes) {
  // Nodes 1 and 2 share SYNC COB-ID 0x80, and node 3 uses 0x81.
  scriptNode(5, 1, {.name = "a", .syncCobId = 0x80});
  scriptNode(5, 2, {.name = "b", .syncCobId = 0x80});
  scriptNode(5, 3, {.name = "c", .syncCobId = 0x81});
  addNode(1);
  addNode(2);
  addNode(3);
  // Board 5's first SYNC slot sends 0x81 every 100 ms, which makes that COB-ID cyclic.
  table->board(5).SyncSlots[0] = {0x81, 100};
  click(syncItem(5, 2));
  EXPECT_EQ(visiblePanels(), (QStringList{"Grp_SYNC", "Grp_SYNCCobId"}));
  // 0x080 is listed once even though two nodes use it, and it is marked Single. 0x081 carries its
  // period.
  EXPECT_EQ(lines(child<QListWidget>(main, "List_SYNCList")),
            (QStringList{"SYNC Cob ID: 0x080 -- Single", "SYNC Cob ID: 0x081 -- Cyclic: 100 ms"}));
  EXPECT_EQ(child<Grp_SYNC>(main, "Grp_SYNC")->title(), QStringLiteral("SYNC List - Board 5"));
  // The board list title names the board and the COB-ID title names the selected node, 2.
  EXPECT_EQ(child<Grp_SYNCCobId>(main, "Grp_SYNCCobId")->title(),
            QStringLiteral("SYNC CobId - Node 2"));
}

TEST_F(TreeViewTest, EmcyViewListsTheRingOldestFirstAndShowsTheBoardsList) {
  scriptNode(5, 4, {.name = "a"});
  addNode(4);
  NodeRecord &n = node(5, 4);
  for (int i = 0; i < 10; ++i)
    n.EmcyTexts[i] = QString::number(i);
  n.EmcyCount = 10;
  // With a full ring and head 7, reading starts at slot 7 and wraps: 7, 8, 9, then 0 to 6.
  n.EmcyHead = 7;
  click(emcyItem(5, 4));
  EXPECT_EQ(visiblePanels(), (QStringList{"Grp_EMCY", "Grp_NodeEMCY"}));
  EXPECT_EQ(lines(child<QListWidget>(main, "List_EMCYMsg")),
            (QStringList{"7", "8", "9", "0", "1", "2", "3", "4", "5", "6"}));
  // The board number is padded to two digits in the board title, while the node number is not.
  EXPECT_EQ(child<Grp_EMCY>(main, "Grp_EMCY")->title(), QStringLiteral("EMCY - Board 05"));
  EXPECT_EQ(child<Grp_NodeEMCY>(main, "Grp_NodeEMCY")->title(), QStringLiteral("EMCY - Node 4"));
  // Only the EMCY view of the board the item belongs to is shown. Board 2's view stays hidden.
  EXPECT_TRUE(main->boardEmcyView(5)->isVisible());
  EXPECT_FALSE(main->boardEmcyView(2)->isVisible());
}

TEST_F(TreeViewTest, FolderViewsListThePdosOfTheirSide) {
  scriptNode(5, 3, {.name = "a", .rx = {0x203, 0x303}, .tx = {0x183}});
  // The scripted SDO read gives the Tx PDO 0x183 the type shown as 01. The Rx PDOs have no
  // scripted read and show FF.
  fake_halvex::setSdoRead(5, 3, 0x1800, 2, fake_halvex::sdoValue(0x1800, 2, 1));
  fake_halvex::Mapping m;
  // Each PDO gets an empty mapping on the fake driver.
  for (std::uint16_t cobId : {0x183, 0x203, 0x303})
    fake_halvex::setMapping(5, cobId, m);
  addNode(3);
  NodeRecord &n = node(5, 3);
  // The node's Rx message view shows the lines of each Rx PDO slot in slot order.
  n.RxPdo[0].MsgList->add(QStringLiteral("203 - 1 - 01   :b"));
  n.RxPdo[1].MsgList->add(QStringLiteral("303 - 1 - 02   :a"));

  click(folderItem(5, 3, PdoDirection::Rx));
  EXPECT_EQ(visiblePanels(), (QStringList{"Grp_NodeRx", "Grp_PDOCobId", "Grp_PDOPara"}));
  EXPECT_EQ(child<Grp_PDOCobId>(main, "Grp_PDOCobId")->title(),
            QStringLiteral("Rx PDO Cob Id (Node 3)"));
  EXPECT_EQ(lines(child<QListWidget>(main, "List_PDOList")), (QStringList{"0x203", "0x303"}));
  // Each row stores its PDO slot, so row 1 maps back to slot 1.
  EXPECT_EQ(entryId(child<QListWidget>(main, "List_PDOList"), 1), 1);  // the row carries its slot
  EXPECT_EQ(lines(child<QListWidget>(main, "List_TxType")),
            (QStringList{"0x203 -- FF", "0x303 -- FF"}));
  // The event timer button is disabled on the Rx side and enabled on the Tx side.
  EXPECT_FALSE(child<QPushButton>(main, "BBtn_SetEventTimer")->isEnabled());
  EXPECT_EQ(lines(lineModel(child<QTableView>(main, "List_NodeRxMsg"))),
            (QStringList{"203 - 1 - 01   :b", "303 - 1 - 02   :a"}));

  click(folderItem(5, 3, PdoDirection::Tx));
  EXPECT_EQ(visiblePanels(), (QStringList{"Grp_NodeTx", "Grp_PDOCobId", "Grp_PDOPara"}));
  EXPECT_EQ(child<Grp_PDOCobId>(main, "Grp_PDOCobId")->title(),
            QStringLiteral("Tx PDO Cob Id (Node 3)"));
  EXPECT_EQ(lines(child<QListWidget>(main, "List_TxType")), QStringList{"0x183 -- 01"});
  // Without a scripted read, the event timer shows 0 ms.
  EXPECT_EQ(lines(child<QListWidget>(main, "List_EventTimer")), QStringList{"0x183 -- 0 ms"});
  EXPECT_TRUE(child<QPushButton>(main, "BBtn_SetEventTimer")->isEnabled());
}

TEST_F(TreeViewTest, ReceivePdoViewDescribesTheMappingAndShowsDataLengthInputs) {
  // Two DO and one AO give the DO and AO lists two and one entries.
  scriptNode(5, 3, {.name = "a", .rx = {0x203}, .doCount = 2, .aoCount = 1});
  fake_halvex::Mapping m;
  m.pdoNumber = 0;
  m.entryCount = 4;
  m.dataLength = 3;
  // These four scripted mapping entries appear below as DO 01, DO 02 and the low and high bytes of
  // AO 01.
  m.mapping = {0x62000108, 0x62000208, 0x64110110, 0x20000108};
  fake_halvex::setMapping(5, 0x203, m);
  addNode(3);
  click(pdoItem(5, 3, PdoDirection::Rx, 0));
  EXPECT_EQ(visiblePanels(), (QStringList{"Grp_PDOCobId", "Grp_PDOMapOut", "Grp_RxData"}));
  EXPECT_EQ(lines(child<QListWidget>(main, "List_OutMapping")),
            (QStringList{"Data 0: DO 01", "Data 1: DO 02", "Data 2: AO_L 01", "Data 3: AO_H 01"}));
  EXPECT_EQ(lines(child<QListWidget>(main, "List_DO")), (QStringList{"DO 01", "DO 02"}));
  EXPECT_EQ(lines(child<QListWidget>(main, "List_AO")), QStringList{"AO 01"});
  EXPECT_EQ(child<Grp_PDOMap>(main, "Grp_PDOMapOut")->title(),
            QStringLiteral("PDO Mapping State (0x203)"));
  EXPECT_EQ(child<Grp_RxData>(main, "Grp_RxData")->title(), QStringLiteral("RxPDO - 0x203"));
  // Selecting a PDO item records its slot and COB-ID, and the PDO list row follows the slot.
  EXPECT_EQ(w->selection.slot(), 0);
  EXPECT_EQ(w->selection.cobId(), 0x203);
  EXPECT_EQ(child<QListWidget>(main, "List_PDOList")->currentRow(), 0);
  // Shown inputs follow the mapping's data length: with 3, D0 to D2 are shown and D3 to D7 are
  // hidden.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(child<QLineEdit>(main, QString::asprintf("Edit_RxD%d", i))->isVisible(), i < 3) << i;
    EXPECT_EQ(child<QLabel>(main, QString::asprintf("Lab_RxD%d", i))->isVisible(), i < 3) << i;
  }
}

TEST_F(TreeViewTest, TransmitPdoViewShowsItsMessagesAndCount) {
  scriptNode(5, 3, {.name = "a", .tx = {0x183, 0x283}, .diCount = 1, .aiCount = 2});
  fake_halvex::Mapping m;
  // The mapping belongs to slot 1, COB-ID 0x283, the second Tx PDO.
  m.pdoNumber = 1;
  m.entryCount = 2;
  m.dataLength = 3;
  m.mapping = {0x60000108, 0x64010210};
  fake_halvex::setMapping(5, 0x283, m);
  addNode(3);
  NodeRecord &n = node(5, 3);
  n.TxPdo[1].MsgList->add(QStringLiteral("0000000001.0000  --  01   02   03   "));
  n.TxPdo[1].MsgList->add(QStringLiteral("0000000002.0000  --  01   02   03   "));
  click(pdoItem(5, 3, PdoDirection::Tx, 1));
  EXPECT_EQ(visiblePanels(), (QStringList{"Grp_PDOCobId", "Grp_PDOMapIn", "Grp_TxData"}));
  // Two mapping entries give three data lines, because the AI entry takes a low and a high byte.
  EXPECT_EQ(lines(child<QListWidget>(main, "List_InMapping")),
            (QStringList{"Data 0: DI 01", "Data 1: AI_L 02", "Data 2: AI_H 02"}));
  EXPECT_EQ(lines(child<QListWidget>(main, "List_AI")), (QStringList{"AI 01", "AI 02"}));
  EXPECT_EQ(child<Grp_TxData>(main, "Grp_TxData")->title(), QStringLiteral("TxPDO - 0x283"));
  // Two lines in the slot's message list give a count of 2.
  EXPECT_EQ(child<QLineEdit>(main, "CountEdit")->text(), QStringLiteral("2"));
  EXPECT_EQ(lines(lineModel(child<QTableView>(main, "List_PdoTxMsg"))).size(), 2);
  EXPECT_EQ(w->selection.slot(), 1);
  // The PDO list row follows the selected slot, 1.
  EXPECT_EQ(child<QListWidget>(main, "List_PDOList")->currentRow(), 1);
}

TEST_F(TreeViewTest, SwitchingFromOneNodesFolderToAnotherNodeShowsTheOtherNode) {
  scriptNode(5, 3, {.name = "a", .rx = {0x203}});
  scriptNode(5, 5, {.name = "b", .rx = {0x205}});
  addNode(3);
  addNode(5);
  node(5, 5).RxHistoryList->add(QStringLiteral("0001 - 205 - 01 - t"));
  // The selection moves from node 3's folder straight to node 5's item, with no board view in
  // between.
  click(folderItem(5, 3, PdoDirection::Rx));
  click(nodeItem(5, 5));
  EXPECT_EQ(child<Grp_NodeRx>(main, "Grp_NodeRx")->title(), QStringLiteral("Rx List - Node 5"));
  // The history view is bound to node 5's own list object, compared by pointer.
  EXPECT_EQ(lineModel(child<QTableView>(main, "List_NodeRxHistory"))->list(),
            node(5, 5).RxHistoryList.get());
  // The node window's list follows the node selected in the tree.
  EXPECT_EQ(child<QListWidget>(w->node, "List_enNode")->currentItem()->text(),
            QStringLiteral("Node 005"));
}

// The panels show whatever item is selected, however the selection moved:
// a right-button press, the arrow keys, or the program after an add.
TEST_F(TreeViewTest, RightButtonSelectsAndThePanelsFollow) {
  scriptNode(5, 3, {.name = "a"});
  addNode(3);
  click(boardItem(5));
  ASSERT_EQ(visiblePanels(), QStringList{"Grp_NodePara"});
  QTreeWidgetItem *target = syncItem(5, 3);
  const QRect rect = main->tree()->visualItemRect(target);
  // A press and release at the centre of the item's rect selects it, and the panels change with no
  // left click.
  QTest::mousePress(main->tree()->viewport(), Qt::RightButton, {}, rect.center());
  QTest::mouseRelease(main->tree()->viewport(), Qt::RightButton, {}, rect.center());
  EXPECT_EQ(main->tree()->selectedItem(), target);
  EXPECT_EQ(visiblePanels(), (QStringList{"Grp_SYNC", "Grp_SYNCCobId"}));
  // A SYNC item under node 3 makes node 3 the selected node.
  EXPECT_EQ(w->selection.node(), 3);
}

TEST_F(TreeViewTest, AnAddedNodeIsShownWithoutAClick) {
  scriptNode(5, 3, {.name = "a"});
  scriptNode(5, 4, {.name = "b"});
  addNode(3);
  // Adding a node selects its tree item, and the node panels follow.
  EXPECT_EQ(main->tree()->selectedItem(), nodeItem(5, 3));
  EXPECT_EQ(visiblePanels(), (QStringList{"Grp_NodeRx", "Grp_NodeTx", "Pag_PDOSDO"}));
  EXPECT_EQ(child<Grp_RxSDO>(main, "Grp_RxSDO")->title(), QStringLiteral("RxSDO - Node 3"));
  // A second add moves the selection and the panels to the newest node.
  addNode(4);
  EXPECT_EQ(child<Grp_RxSDO>(main, "Grp_RxSDO")->title(), QStringLiteral("RxSDO - Node 4"));
  // The Tx message view is bound to node 4's own list object.
  EXPECT_EQ(lineModel(child<QTableView>(main, "List_NodeTxMsg"))->list(),
            node(5, 4).TxMsgList.get());
}

TEST_F(TreeViewTest, ArrowKeysSwitchThePanels) {
  scriptNode(5, 3, {.name = "a"});
  addNode(3);
  click(nodeItem(5, 3));
  // Key clicks go to the tree only once it has focus.
  main->tree()->setFocus();
  // Below the node item come its four property items, in label order.
  const struct {
    Qt::Key key;
    QTreeWidgetItem *item;
    QStringList panels;
  } steps[] = {
      {Qt::Key_Down, syncItem(5, 3), {"Grp_SYNC", "Grp_SYNCCobId"}},
      {Qt::Key_Down, emcyItem(5, 3), {"Grp_EMCY", "Grp_NodeEMCY"}},
      {Qt::Key_Down,
       folderItem(5, 3, PdoDirection::Rx),
       {"Grp_NodeRx", "Grp_PDOCobId", "Grp_PDOPara"}},
      {Qt::Key_Up, emcyItem(5, 3), {"Grp_EMCY", "Grp_NodeEMCY"}},
      {Qt::Key_Home, boardItem(5), {"Grp_NodePara"}},
  };
  // Each step presses one key and checks the item it lands on and the panels shown. Home jumps to
  // board 5's item at the top.
  for (const auto &step : steps) {
    QTest::keyClick(main->tree(), step.key);
    EXPECT_EQ(main->tree()->selectedItem(), step.item) << step.panels.join(',').toStdString();
    EXPECT_EQ(visiblePanels(), step.panels);
  }
}

TEST_F(TreeViewTest, ALeftClickOnAnItemRunsTheSelectionHandler) {
  scriptNode(5, 3, {.name = "a"});
  addNode(3);
  click(boardItem(5));
  const QRect rect = main->tree()->visualItemRect(syncItem(5, 3));
  // The click goes to the viewport, where the tree takes mouse input.
  QTest::mouseClick(main->tree()->viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_EQ(visiblePanels(), (QStringList{"Grp_SYNC", "Grp_SYNCCobId"}));
}

TEST_F(TreeViewTest, EmcyDetailFollowsTheSelectedLineOfTheListOnShow) {
  scriptNode(5, 4, {.name = "a"});
  addNode(4);
  activate(2);
  click(boardItem(2));  // the node window works on the current board
  // Node 6 is added under board 2, so the two EMCY lines belong to different boards.
  scriptNode(2, 6, {.name = "b"});
  addNode(6);
  // The board 5 line is expected to read as error 8130 and the board 2 line as 4210.
  fileEmcyLine(*table, 5, 4,
               QStringLiteral("084 -- 30 81 11 00 00 00 00 00 -- 12/14/2026 11:15:07"));
  fileEmcyLine(*table, 2, 6,
               QStringLiteral("086 -- 10 42 09 00 00 00 00 00 -- 12/14/2026 11:15:08"));
  for (int board : {5, 2}) {
    // Each board view's model is flushed so the filed line is present, then its first line is
    // selected.
    lineModel(main->boardEmcyView(board))->flush();
    selectLine(main->boardEmcyView(board), 0);
  }
  QLabel *boardDetail = child<QLabel>(main, "Lab_EMCYDetail");
  QLabel *nodeDetail = child<QLabel>(main, "Lab_NodeEMCYDetail");

  // The board detail text comes from the line selected in board 5's list. The node list is
  // refilled on show with nothing selected, so its detail is empty.
  click(emcyItem(5, 4));
  EXPECT_TRUE(boardDetail->text().startsWith("Error 8130: Life guard or heartbeat error\n"))
      << boardDetail->text().toStdString();
  EXPECT_EQ(nodeDetail->text(), "");  // nothing selected in the refilled node list
  // Selecting a row in the node list fills the node detail.
  selectRow(child<QListWidget>(main, "List_EMCYMsg"), 0);
  EXPECT_TRUE(nodeDetail->text().startsWith("Error 8130: "));

  // Another board's list on show: the detail is that list's selected line.
  click(emcyItem(2, 6));
  EXPECT_TRUE(boardDetail->text().startsWith("Error 4210: Device temperature\n"))
      << boardDetail->text().toStdString();
  EXPECT_EQ(nodeDetail->text(), "");
  // Clearing the board list on show empties the board detail.
  QTest::mouseClick(child<QPushButton>(main, "BBtn_ClearBoardEMCY"), Qt::LeftButton);
  EXPECT_EQ(boardDetail->text(), "");
  click(emcyItem(5, 4));
  EXPECT_TRUE(boardDetail->text().startsWith("Error 8130: "));
}
