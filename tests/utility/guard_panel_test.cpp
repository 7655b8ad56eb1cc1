// Guarding and node-state panel: guard times and NMT states through the
// buttons, with the fake master library.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include "common/list_selection.h"
#include "panels/grp_nodepara.h"
#include "utility_fixture.h"

using namespace hvx;

// Fixture with board 5 started and active, holding nodes 3 and 17, each scripted in the fake
// library and then added in that order; clicking the board item shows the node-parameter panel the
// tests drive.
class GuardPanelTest : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    start({5});
    main->show();
    activate(5);
    scriptNode(5, 3, {.name = "a"});
    scriptNode(5, 17, {.name = "b"});
    addNode(3);
    addNode(17);
    click(boardItem(5));
    p = child<Grp_NodePara>(main, "Grp_NodePara");
    // Clears the calls made during setup, so each test counts only what its own clicks cause; the
    // empty call list in StateFailuresLeaveTheLine depends on this.
    fake_halvex::clearCalls();
  }
  // Set in SetUp; child throws instead of returning null, so p is non-null in every test body.
  Grp_NodePara *p = nullptr;
};

TEST_F(GuardPanelTest, GuardTimeOfTheSelectedNode) {
  // Rows follow the order the nodes were added, row 0 for node 3 and row 1 for node 17, which the
  // selectRow indices below rely on.
  ASSERT_EQ(lines(child<QListWidget>(p, "List_GuardNode")),
            (QStringList{"    Node 003", "    Node 017"}));
  selectRow(child<QListWidget>(p, "List_GuardNode"), 1);
  child<QLineEdit>(p, "Edit_GuardTime")->setText(QStringLiteral("500"));
  QTest::mouseClick(child<QPushButton>(p, "BBtn_SetGuard"), Qt::LeftButton);
  const auto calls = fake_halvex::callsTo("HALVEX_NMTGuarding");
  ASSERT_EQ(calls.size(), 1u);
  // Board 5, node 17 and the typed 500 are passed in that order.
  EXPECT_EQ(calls[0].args, (std::vector<std::int64_t>{5, 17, 500, 3}));
  // Times are shown padded to five digits, 500 as 00500, and node 3 keeps 00000 because only the
  // selected node changes.
  EXPECT_EQ(lines(child<QListWidget>(p, "List_Guarding")),
            (QStringList{"Node 003 - 00000 ms", "Node 017 - 00500 ms"}));
  EXPECT_EQ(node(5, 17).GuardTime, 500);

  // A time too long for the guard time is refused, not cut to its low bits.
  child<QLineEdit>(p, "Edit_GuardTime")->setText(QStringLiteral("70000"));
  child<QPushButton>(p, "BBtn_SetGuard")->click();
  // The count is still the 1 from the first click, so 70000, above 65535, never reached the
  // library.
  EXPECT_EQ(fake_halvex::callCount("HALVEX_NMTGuarding"), 1u);
  EXPECT_EQ(recorder.applicationErrors,
            QStringList{"Guard time must be 0 to 65535 ms; 70000 is out of range"});
  EXPECT_EQ(node(5, 17).GuardTime, 500);
  EXPECT_EQ(child<QListWidget>(p, "List_Guarding")->item(1)->text(), "Node 017 - 00500 ms");
  // The range refusal goes to applicationErrors, not to a message box.
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(GuardPanelTest, GuardingRefusalsAndMissingInput) {
  // No row of List_GuardNode is selected yet, so the click only warns.
  child<QPushButton>(p, "BBtn_SetGuard")->click();
  EXPECT_EQ(recorder.texts(), QStringList{"No slave is selected"});
  EXPECT_EQ(recorder.messages.back().caption, "Warning");
  EXPECT_EQ(recorder.messages.back().icon, MessageIcon::Warning);

  selectRow(child<QListWidget>(p, "List_GuardNode"), 0);
  child<QLineEdit>(p, "Edit_GuardTime")->setText(QStringLiteral("1s"));
  child<QPushButton>(p, "BBtn_SetGuard")->click();
  // "1s" fails integer conversion before any library call, so the count stays 0.
  EXPECT_EQ(recorder.applicationErrors, QStringList{"'1s' is not a valid integer value"});
  EXPECT_EQ(fake_halvex::callCount("HALVEX_NMTGuarding"), 0u);

  child<QLineEdit>(p, "Edit_GuardTime")->setText(QStringLiteral("250"));
  // The next guarding call returns 37; the panel reports it in an Error message and keeps node 3's
  // stored time and its 00000 line.
  fake_halvex::pushResult("HALVEX_NMTGuarding", 37);
  child<QPushButton>(p, "BBtn_SetGuard")->click();
  EXPECT_EQ(recorder.texts().back(), "Set Guarding failure, error = 37");
  EXPECT_EQ(recorder.messages.back().caption, "Error");
  EXPECT_EQ(node(5, 3).GuardTime, 0);
  EXPECT_EQ(child<QListWidget>(p, "List_Guarding")->item(0)->text(), "Node 003 - 00000 ms");
}

TEST_F(GuardPanelTest, StateChangeShowsTheReportedState) {
  selectRow(child<QListWidget>(p, "List_StatusNode"), 1);
  child<QComboBox>(p, "Combo_Status")->setCurrentIndex(2);  // "Stop Mode"
  // The fake will report state 4 for node 17. The panel reads the state back after changing it, so
  // the line shows "Stop Status" and the record stores kStateStopped.
  fake_halvex::setNmtState(5, 17, 4);
  QTest::mouseClick(child<QPushButton>(p, "BBtn_SetStatus"), Qt::LeftButton);
  const auto calls = fake_halvex::calls();
  ASSERT_GE(calls.size(), 2u);
  // The change must come before the read-back; calls[0] and calls[1] check that order.
  EXPECT_EQ(calls[0].function, "HALVEX_NMTChangeState");
  EXPECT_EQ(calls[0].args, (std::vector<std::int64_t>{5, 17, 2}));
  EXPECT_EQ(calls[1].function, "HALVEX_NMTGetState");
  EXPECT_EQ(child<QListWidget>(p, "List_Status")->item(1)->text(), "Node 017 - Stop Status");
  EXPECT_EQ(node(5, 17).NmtState, canopen::kStateStopped);

  // Each choice sends its command.
  const std::int64_t commands[] = {1, 128, 2, 129};
  // Combo rows 0 to 3 send commands 1, 128, 2 and 129. Clearing the calls each pass makes at(0)
  // this pass's change.
  for (int choice = 0; choice < 4; ++choice) {
    fake_halvex::clearCalls();
    child<QComboBox>(p, "Combo_Status")->setCurrentIndex(choice);
    child<QPushButton>(p, "BBtn_SetStatus")->click();
    EXPECT_EQ(fake_halvex::callsTo("HALVEX_NMTChangeState").at(0).args[2], commands[choice]);
  }
}

TEST_F(GuardPanelTest, BootUpAfterResetIsShownButNotStored) {
  selectRow(child<QListWidget>(p, "List_StatusNode"), 0);
  child<QComboBox>(p, "Combo_Status")->setCurrentIndex(3);  // "Reset Node"
  // State 0 after a reset is shown as "Boot-up" but not stored: node 3 keeps kStateOperational.
  fake_halvex::setNmtState(5, 3, 0);
  child<QPushButton>(p, "BBtn_SetStatus")->click();
  EXPECT_EQ(child<QListWidget>(p, "List_Status")->item(0)->text(), "Node 003 - Boot-up");
  EXPECT_EQ(node(5, 3).NmtState, canopen::kStateOperational);
  // A value with no name is shown by its number, "State 200".
  fake_halvex::setNmtState(5, 3, 200);
  child<QPushButton>(p, "BBtn_SetStatus")->click();
  EXPECT_EQ(child<QListWidget>(p, "List_Status")->item(0)->text(), "Node 003 - State 200");
  // The combo is not editable, so only its listed choices can be sent.
  EXPECT_FALSE(child<QComboBox>(p, "Combo_Status")->isEditable());
}

TEST_F(GuardPanelTest, StateFailuresLeaveTheLine) {
  // Without a selected node the click warns and the empty call list shows nothing reached the
  // library.
  child<QPushButton>(p, "BBtn_SetStatus")->click();
  EXPECT_EQ(recorder.texts(), QStringList{"No slave is selected"});
  EXPECT_TRUE(fake_halvex::calls().empty());

  selectRow(child<QListWidget>(p, "List_StatusNode"), 0);
  // A failed change stops before the read-back, so there are no GetState calls.
  fake_halvex::pushResult("HALVEX_NMTChangeState", 36);
  child<QPushButton>(p, "BBtn_SetStatus")->click();
  EXPECT_EQ(recorder.texts().back(), "Set State failure, error = 36");
  EXPECT_EQ(fake_halvex::callCount("HALVEX_NMTGetState"), 0u);

  child<QComboBox>(p, "Combo_Status")->setCurrentIndex(2);
  // The change succeeds but the read-back returns 37: the error is reported and both the line and
  // the stored state stay Operational.
  fake_halvex::pushResult("HALVEX_NMTGetState", 37);
  child<QPushButton>(p, "BBtn_SetStatus")->click();
  EXPECT_EQ(recorder.texts().back(), "Get State failure, error = 37");
  EXPECT_EQ(child<QListWidget>(p, "List_Status")->item(0)->text(), "Node 003 - Operational");
  EXPECT_EQ(node(5, 3).NmtState, canopen::kStateOperational);
}
