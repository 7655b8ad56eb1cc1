// PDO COB-ID panel: creating, re-addressing and removing PDOs, and jumping
// to a PDO from its list line, with the fake master library.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QtTest/QTest>

#include "common/list_selection.h"
#include "mainwindow/network_tree.h"
#include "panels/grp_pdocobid.h"
#include "panels/grp_pdomap.h"
#include "utility_fixture.h"

using namespace hvx;

class PdoCobIdPanelTest : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    start({5});
    main->show();
    activate(5);
    scriptNode(5, 3, {.name = "a", .rx = {0x201}, .tx = {0x183, 0x283}, .diCount = 1});
    addNode(3);
    p = child<Grp_PDOCobId>(main, "Grp_PDOCobId");
    fake_halvex::clearCalls();
  }
  void typeAndPress(const QString &text, QPushButton *button) {
    child<QLineEdit>(p, "Edit_NewPDO")->setText(text);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  Grp_PDOCobId *p = nullptr;
};

TEST_F(PdoCobIdPanelTest, NewPdoTakesTheFirstObjectThatAcceptsIt) {
  click(folderItem(5, 3, PdoDirection::Tx));
  fake_halvex::pushResult("HALVEX_InstallPDO", 41);
  fake_halvex::pushResult("HALVEX_InstallPDO", 41);
  typeAndPress(QStringLiteral("181"), child<QPushButton>(p, "BBtn_NewPDO"));
  const auto installs = fake_halvex::callsTo("HALVEX_InstallPDO");
  ASSERT_EQ(installs.size(), 3u);
  for (std::size_t i = 0; i < installs.size(); ++i) {
    EXPECT_EQ(installs[i].args, (std::vector<std::int64_t>{5, 3, 0x181, 0x1800 + std::int64_t(i)}));
  }
  EXPECT_EQ(fake_halvex::callCount("HALVEX_DynamicPDO"), 0u);
  EXPECT_EQ(node(5, 3).TxPdo[2].CobId, 0x181);
  EXPECT_EQ(node(5, 3).TxPdoCount, 3);
  EXPECT_NE(node(5, 3).TxPdo[2].MsgList, nullptr);
  EXPECT_EQ(childTexts(folderItem(5, 3, PdoDirection::Tx)),
            (QStringList{"0x181", "0x183", "0x283"}));
  // The new PDO is selected and its panels are shown.
  EXPECT_EQ(main->tree()->selectedItem(), pdoItem(5, 3, PdoDirection::Tx, 2));
  EXPECT_EQ(w->selection.slot(), 2);
  EXPECT_FALSE(child<Grp_PDOMap>(main, "Grp_PDOMapIn")->isHidden());
  EXPECT_EQ(lines(child<QListWidget>(p, "List_PDOList")), (QStringList{"0x181", "0x183", "0x283"}));
  EXPECT_EQ(child<QListWidget>(p, "List_PDOList")->currentItem()->text(), "0x181");
}

TEST_F(PdoCobIdPanelTest, AllInstallsRefusedThenDynamicCreation) {
  click(folderItem(5, 3, PdoDirection::Rx));
  fake_halvex::setResult("HALVEX_InstallPDO", 43);
  typeAndPress(QStringLiteral(" 30a "), child<QPushButton>(p, "BBtn_NewPDO"));
  EXPECT_EQ(fake_halvex::callCount("HALVEX_InstallPDO"), 16u);
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_InstallPDO").back().args[3], 0x140F);
  const auto dynamic = fake_halvex::callsTo("HALVEX_DynamicPDO");
  ASSERT_EQ(dynamic.size(), 1u);
  EXPECT_EQ(dynamic[0].args, (std::vector<std::int64_t>{5, 3, 0x30A, 0, 0}));
  EXPECT_EQ(dynamic[0].data, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(node(5, 3).RxPdo[1].CobId, 0x30A);
  EXPECT_EQ(node(5, 3).RxPdoCount, 2);
  EXPECT_TRUE(recorder.messages.empty());

  fake_halvex::pushResult("HALVEX_DynamicPDO", 42);
  click(folderItem(5, 3, PdoDirection::Rx));
  typeAndPress(QStringLiteral("401"), child<QPushButton>(p, "BBtn_NewPDO"));
  EXPECT_EQ(recorder.texts(), QStringList{"Dynamic PDO Cob Id failure, error = 42"});
  EXPECT_EQ(node(5, 3).RxPdoCount, 2);
}

TEST_F(PdoCobIdPanelTest, EmptyOrBadInputSendsNothing) {
  click(folderItem(5, 3, PdoDirection::Tx));
  typeAndPress(QString(), child<QPushButton>(p, "BBtn_NewPDO"));
  typeAndPress(QStringLiteral("18G"), child<QPushButton>(p, "BBtn_NewPDO"));
  EXPECT_EQ(recorder.applicationErrors, (QStringList{"'0x' is not a valid integer value",
                                                     "'0x18G' is not a valid integer value"}));
  EXPECT_TRUE(fake_halvex::calls().empty());
}

TEST_F(PdoCobIdPanelTest, FullSideKeepsTheTableAsItIs) {
  NodeRecord &n = node(5, 3);
  for (int slot = 2; slot < kPdoSlotCount; ++slot)
    n.TxPdo[slot].CobId = static_cast<std::uint16_t>(0x600 + slot);
  n.TxPdoCount = kPdoSlotCount;
  click(folderItem(5, 3, PdoDirection::Tx));
  typeAndPress(QStringLiteral("181"), child<QPushButton>(p, "BBtn_NewPDO"));
  EXPECT_EQ(recorder.texts(), QStringList{"Tx PDO list is full !!"});
  EXPECT_EQ(recorder.messages.back().icon, MessageIcon::Warning);
  EXPECT_EQ(fake_halvex::callCount("HALVEX_InstallPDO"), 1u);  // the slave took it
  // Refused everywhere: no dynamic creation either.
  fake_halvex::setResult("HALVEX_InstallPDO", 43);
  typeAndPress(QStringLiteral("182"), child<QPushButton>(p, "BBtn_NewPDO"));
  EXPECT_EQ(fake_halvex::callCount("HALVEX_DynamicPDO"), 0u);
  EXPECT_EQ(n.TxPdoCount, kPdoSlotCount);
}

TEST_F(PdoCobIdPanelTest, ChangeReaddressesTheSelectedPdo) {
  click(folderItem(5, 3, PdoDirection::Rx));
  EXPECT_FALSE(child<QPushButton>(p, "BBtn_ChangePDO")->isEnabled());
  EXPECT_FALSE(child<QPushButton>(p, "BBtn_RemovePDO")->isEnabled());
  click(pdoItem(5, 3, PdoDirection::Rx, 0));
  ASSERT_TRUE(child<QPushButton>(p, "BBtn_ChangePDO")->isEnabled());
  typeAndPress(QStringLiteral("80"), child<QPushButton>(p, "BBtn_ChangePDO"));
  const auto calls = fake_halvex::callsTo("HALVEX_ChangePDOCobID");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, (std::vector<std::int64_t>{5, 3, 0x201, 0x80}));
  EXPECT_EQ(node(5, 3).RxPdo[0].CobId, 0x80);
  EXPECT_EQ(pdoItem(5, 3, PdoDirection::Rx, 0)->text(0), "0x80");
  EXPECT_EQ(lines(child<QListWidget>(p, "List_PDOList")), QStringList{"0x080"});
  EXPECT_EQ(w->selection.cobId(), 0x80);

  fake_halvex::pushResult("HALVEX_ChangePDOCobID", 39);
  typeAndPress(QStringLiteral("701"), child<QPushButton>(p, "BBtn_ChangePDO"));
  EXPECT_EQ(recorder.texts(), QStringList{"Change PDO Cob Id failure, error = 39"});
  EXPECT_EQ(node(5, 3).RxPdo[0].CobId, 0x80);
}

TEST_F(PdoCobIdPanelTest, RemoveFreesTheSlotAndZeroesItsEntries) {
  fake_halvex::Mapping three;
  three.entryCount = 3;
  three.dataLength = 3;
  three.mapping = {0x60000108, 0x60000208, 0x60000308};
  fake_halvex::setMapping(5, 0x283, three);
  NodeRecord &n = node(5, 3);
  NetworkTable::storeMapping(n.TxPdo[1], 3, 3, three.mapping.data());
  n.TxPdo[1].EntryBits[3] = 0x20;  // beyond the entries: kept
  click(pdoItem(5, 3, PdoDirection::Tx, 1));
  fake_halvex::pushResult("HALVEX_RemovePDO", 40);
  QTest::mouseClick(child<QPushButton>(p, "BBtn_RemovePDO"), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(), QStringList{"Remove Tx PDO Cob Id failure, error = 40"});
  EXPECT_EQ(n.TxPdo[1].CobId, 0x283);

  child<QPushButton>(p, "BBtn_RemovePDO")->click();
  const auto calls = fake_halvex::callsTo("HALVEX_RemovePDO");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].args, (std::vector<std::int64_t>{5, 3, 0x283, 1, 0}));
  EXPECT_FALSE(n.TxPdo[1].used());
  EXPECT_EQ(n.TxPdo[1].EntryCount, 0);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(n.TxPdo[1].EntryBits[k] | n.TxPdo[1].EntrySubIndex[k] | n.TxPdo[1].EntryIndexHi[k],
              0);
  EXPECT_EQ(n.TxPdo[1].EntryBits[3], 0x20);
  EXPECT_EQ(n.TxPdo[1].MsgList, nullptr);
  EXPECT_EQ(n.TxPdoCount, 1);
  EXPECT_EQ(childTexts(folderItem(5, 3, PdoDirection::Tx)), QStringList{"0x183"});
  EXPECT_NE(folderItem(5, 3, PdoDirection::Tx), nullptr);
}

TEST_F(PdoCobIdPanelTest, ClickOnAListLineSelectsThatPdo) {
  click(folderItem(5, 3, PdoDirection::Tx));
  ASSERT_EQ(lines(child<QListWidget>(p, "List_PDOList")), (QStringList{"0x183", "0x283"}));
  QListWidget *list = child<QListWidget>(p, "List_PDOList");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(main->tree()->selectedItem(), pdoItem(5, 3, PdoDirection::Tx, 1));
  EXPECT_EQ(w->selection.cobId(), 0x283);
  EXPECT_FALSE(child<Grp_PDOMap>(main, "Grp_PDOMapIn")->isHidden());
  EXPECT_EQ(child<QListWidget>(p, "List_PDOList")->currentItem()->text(), "0x283");
}
