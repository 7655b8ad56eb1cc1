// PDO parameter panel: transmission type and event timer with their effect
// on each other, with the fake master library.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include "common/list_selection.h"
#include "panels/grp_pdopara.h"
#include "utility_fixture.h"

using namespace hvx;

// Fixture: node 1 on board 5 with receive PDO 0x201 and transmit PDOs 0x281 in slot 0 and 0x181 in
// slot 1, both set to type 0xFF with timers 50 and 100 ms before the transmit folder is selected,
// so the panel lists read those values.
class PdoParameterPanelTest : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    start({5});
    main->show();
    activate(5);
    // Slot order differs from text order: 0x281 in slot 0, 0x181 in slot 1.
    scriptNode(5, 1, {.name = "a", .rx = {0x201}, .tx = {0x281, 0x181}});
    addNode(1);
    NodeRecord &n = node(5, 1);
    n.TxPdo[1].TxType = 0xFF;
    n.TxPdo[1].EventTimer = 100;
    n.TxPdo[0].TxType = 0xFF;
    n.TxPdo[0].EventTimer = 50;
    click(folderItem(5, 1, PdoDirection::Tx));
    p = child<Grp_PDOPara>(main, "Grp_PDOPara");
    fake_halvex::clearCalls();
  }
  Grp_PDOPara *p = nullptr;
};

TEST_F(PdoParameterPanelTest, TypeClearsTheTimerAndTimerMakesTheTypeFF) {
  // The type list is ordered by COB-ID while the timer list follows slot order, so a row number
  // alone does not name the same PDO in both.
  ASSERT_EQ(lines(child<QListWidget>(p, "List_TxType")),
            (QStringList{"0x181 -- FF", "0x281 -- FF"}));
  ASSERT_EQ(lines(child<QListWidget>(p, "List_EventTimer")),
            (QStringList{"0x281 -- 50 ms", "0x181 -- 100 ms"}));
  // Slot 1 is 0x181; held by reference, so each later check reads the record as changed.
  const PdoSlot &pdo = node(5, 1).TxPdo[1];

  selectRow(child<QListWidget>(p, "List_TxType"), 0);
  // The text is read as hex, as 'FE' and the '0xxy' error in the next test show.
  child<QLineEdit>(p, "Edit_Type")->setText(QStringLiteral("1"));
  QTest::mouseClick(child<QPushButton>(p, "BBtn_SetType"), Qt::LeftButton);
  // Arguments are board, node, COB-ID and the new type.
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_PDOTxType").at(0).args,
            (std::vector<std::int64_t>{5, 1, 0x181, 1}));
  EXPECT_EQ(lines(child<QListWidget>(p, "List_TxType")),
            (QStringList{"0x181 -- 01", "0x281 -- FF"}));
  // The other list's line of the same PDO, not the line at the same row.
  EXPECT_EQ(lines(child<QListWidget>(p, "List_EventTimer")),
            (QStringList{"0x281 -- 50 ms", "0x181 -- 0 ms"}));
  // Type 1 clears the timer in the record as well as in the timer list.
  EXPECT_EQ(pdo.TxType, 1);
  EXPECT_EQ(pdo.EventTimer, 0);

  selectRow(child<QListWidget>(p, "List_EventTimer"), 1);
  child<QLineEdit>(p, "Edit_Timer")->setText(QStringLiteral("250"));
  QTest::mouseClick(child<QPushButton>(p, "BBtn_SetEventTimer"), Qt::LeftButton);
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_SetEventTimer").at(0).args,
            (std::vector<std::int64_t>{5, 1, 0x181, 250}));
  EXPECT_EQ(lines(child<QListWidget>(p, "List_EventTimer")),
            (QStringList{"0x281 -- 50 ms", "0x181 -- 250 ms"}));
  EXPECT_EQ(lines(child<QListWidget>(p, "List_TxType")),
            (QStringList{"0x181 -- FF", "0x281 -- FF"}));
  // Timer 250 sets the type to 0xFF in record and type list.
  EXPECT_EQ(pdo.EventTimer, 250);
  EXPECT_EQ(pdo.TxType, 0xFF);

  // Type 0 keeps the timer; timer 0 keeps the type.
  selectRow(child<QListWidget>(p, "List_TxType"), 0);
  child<QLineEdit>(p, "Edit_Type")->setText(QStringLiteral("0"));
  child<QPushButton>(p, "BBtn_SetType")->click();
  EXPECT_EQ(pdo.EventTimer, 250);
  EXPECT_EQ(child<QListWidget>(p, "List_EventTimer")->item(1)->text(), "0x181 -- 250 ms");
  selectRow(child<QListWidget>(p, "List_EventTimer"), 1);
  child<QLineEdit>(p, "Edit_Timer")->setText(QStringLiteral("0"));
  child<QPushButton>(p, "BBtn_SetEventTimer")->click();
  // After timer 0 the type stays 0 as set just before.
  EXPECT_EQ(pdo.TxType, 0);
  EXPECT_EQ(child<QListWidget>(p, "List_TxType")->item(0)->text(), "0x181 -- 00");
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(PdoParameterPanelTest, FailuresAndMissingInput) {
  // With no row selected both buttons only warn.
  child<QPushButton>(p, "BBtn_SetType")->click();
  child<QPushButton>(p, "BBtn_SetEventTimer")->click();
  selectRow(child<QListWidget>(p, "List_TxType"), 0);
  // An unparsable type is reported through the application error channel with its text prefixed by
  // 0x, not as a message box.
  child<QLineEdit>(p, "Edit_Type")->setText(QStringLiteral("xy"));
  child<QPushButton>(p, "BBtn_SetType")->click();
  // pushResult makes the next PDOTxType call return 40, so 'FE' is refused and the list keeps FF.
  fake_halvex::pushResult("HALVEX_PDOTxType", 40);
  child<QLineEdit>(p, "Edit_Type")->setText(QStringLiteral("FE"));
  child<QPushButton>(p, "BBtn_SetType")->click();
  selectRow(child<QListWidget>(p, "List_EventTimer"), 0);
  fake_halvex::pushResult("HALVEX_SetEventTimer", 39);
  child<QLineEdit>(p, "Edit_Timer")->setText(QStringLiteral("10"));
  child<QPushButton>(p, "BBtn_SetEventTimer")->click();
  EXPECT_EQ(recorder.texts(), (QStringList{"No item is selected", "No item is selected",
                                           "Set transmission type failure, error = 40",
                                           "Set Event Timer failure, error = 39"}));
  EXPECT_EQ(recorder.applicationErrors, QStringList{"'0xxy' is not a valid integer value"});
  EXPECT_EQ(lines(child<QListWidget>(p, "List_TxType")),
            (QStringList{"0x181 -- FF", "0x281 -- FF"}));
  // Slot 0 (0x281, timer row 0) keeps 50 ms after the refused set.
  EXPECT_EQ(node(5, 1).TxPdo[0].EventTimer, 50);
}

TEST_F(PdoParameterPanelTest, ReceiveSideHasNoTimer) {
  click(folderItem(5, 1, PdoDirection::Rx));
  // Receive PDOs have no event timer: the button is disabled and the list empty, while the type
  // still applies to RxPdo[0].
  EXPECT_FALSE(child<QPushButton>(p, "BBtn_SetEventTimer")->isEnabled());
  EXPECT_TRUE(lines(child<QListWidget>(p, "List_EventTimer")).isEmpty());
  selectRow(child<QListWidget>(p, "List_TxType"), 0);
  child<QLineEdit>(p, "Edit_Type")->setText(QStringLiteral("1"));
  child<QPushButton>(p, "BBtn_SetType")->click();
  EXPECT_EQ(node(5, 1).RxPdo[0].TxType, 1);
  EXPECT_EQ(child<QListWidget>(p, "List_TxType")->item(0)->text(), "0x201 -- 01");
}
