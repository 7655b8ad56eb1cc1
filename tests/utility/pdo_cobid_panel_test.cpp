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

// Every case starts from board 5 with node 3 (Rx 0x201, Tx 0x183 and 0x283). The main window is
// shown so real mouse clicks reach its widgets, and calls are cleared so each case counts only its
// own library calls.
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
    // The text is set directly, not typed, so only the button's handler sees it.
    child<QLineEdit>(p, "Edit_NewPDO")->setText(text);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // The COB-ID panel inside the main window, found by its object name.
  Grp_PDOCobId *p = nullptr;
};

TEST_F(PdoCobIdPanelTest, NewPdoTakesTheFirstObjectThatAcceptsIt) {
  click(folderItem(5, 3, PdoDirection::Tx));
  // Two queued refusals: the installs on the first two objects fail and the third is accepted.
  fake_halvex::pushResult("HALVEX_InstallPDO", 41);
  fake_halvex::pushResult("HALVEX_InstallPDO", 41);
  typeAndPress(QStringLiteral("181"), child<QPushButton>(p, "BBtn_NewPDO"));
  const auto installs = fake_halvex::callsTo("HALVEX_InstallPDO");
  ASSERT_EQ(installs.size(), 3u);
  for (std::size_t i = 0; i < installs.size(); ++i) {
    // The installs try 0x1800, 0x1801 and 0x1802 in turn, each with COB-ID 0x181.
    EXPECT_EQ(installs[i].args, (std::vector<std::int64_t>{5, 3, 0x181, 0x1800 + std::int64_t(i)}));
  }
  // An accepted install means no dynamic creation is attempted.
  EXPECT_EQ(fake_halvex::callCount("HALVEX_DynamicPDO"), 0u);
  // The new PDO goes into slot 2, the lowest free slot after 0 and 1.
  EXPECT_EQ(node(5, 3).TxPdo[2].CobId, 0x181);
  EXPECT_EQ(node(5, 3).TxPdoCount, 3);
  EXPECT_NE(node(5, 3).TxPdo[2].MsgList, nullptr);
  // The tree folder is ordered by COB-ID, so 0x181 comes before the older 0x183.
  EXPECT_EQ(childTexts(folderItem(5, 3, PdoDirection::Tx)),
            (QStringList{"0x181", "0x183", "0x283"}));
  // The new PDO is selected and its panels are shown.
  EXPECT_EQ(main->tree()->selectedItem(), pdoItem(5, 3, PdoDirection::Tx, 2));
  // The selection follows the new PDO's slot.
  EXPECT_EQ(w->selection.slot(), 2);
  EXPECT_FALSE(child<Grp_PDOMap>(main, "Grp_PDOMapIn")->isHidden());
  EXPECT_EQ(lines(child<QListWidget>(p, "List_PDOList")), (QStringList{"0x181", "0x183", "0x283"}));
  EXPECT_EQ(child<QListWidget>(p, "List_PDOList")->currentItem()->text(), "0x181");
}

TEST_F(PdoCobIdPanelTest, AllInstallsRefusedThenDynamicCreation) {
  click(folderItem(5, 3, PdoDirection::Rx));
  // setResult makes every install fail, unlike the one-shot pushResult.
  fake_halvex::setResult("HALVEX_InstallPDO", 43);
  // Spaces and lower case are accepted: " 30a " is read as 0x30A.
  typeAndPress(QStringLiteral(" 30a "), child<QPushButton>(p, "BBtn_NewPDO"));
  // Sixteen Rx objects are tried, 0x1400 up to 0x140F, before the dynamic fallback.
  EXPECT_EQ(fake_halvex::callCount("HALVEX_InstallPDO"), 16u);
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_InstallPDO").back().args[3], 0x140F);
  const auto dynamic = fake_halvex::callsTo("HALVEX_DynamicPDO");
  ASSERT_EQ(dynamic.size(), 1u);
  // The dynamic creation passes the board, the node and the COB-ID, with two zero arguments and
  // four zero data bytes.
  EXPECT_EQ(dynamic[0].args, (std::vector<std::int64_t>{5, 3, 0x30A, 0, 0}));
  EXPECT_EQ(dynamic[0].data, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  // The dynamically created PDO takes slot 1, next to 0x201.
  EXPECT_EQ(node(5, 3).RxPdo[1].CobId, 0x30A);
  EXPECT_EQ(node(5, 3).RxPdoCount, 2);
  EXPECT_TRUE(recorder.messages.empty());

  // The installs are still refused, and now the dynamic call fails too: one message, and the count
  // stays at 2.
  fake_halvex::pushResult("HALVEX_DynamicPDO", 42);
  click(folderItem(5, 3, PdoDirection::Rx));
  typeAndPress(QStringLiteral("401"), child<QPushButton>(p, "BBtn_NewPDO"));
  EXPECT_EQ(recorder.texts(), QStringList{"Dynamic PDO Cob Id failure, error = 42"});
  EXPECT_EQ(node(5, 3).RxPdoCount, 2);
}

TEST_F(PdoCobIdPanelTest, EmptyOrBadInputSendsNothing) {
  click(folderItem(5, 3, PdoDirection::Tx));
  // Both bad inputs are reported with a "0x" prefix before the text, and neither reaches the
  // library.
  typeAndPress(QString(), child<QPushButton>(p, "BBtn_NewPDO"));
  typeAndPress(QStringLiteral("18G"), child<QPushButton>(p, "BBtn_NewPDO"));
  EXPECT_EQ(recorder.applicationErrors, (QStringList{"'0x' is not a valid integer value",
                                                     "'0x18G' is not a valid integer value"}));
  EXPECT_TRUE(fake_halvex::calls().empty());
}

TEST_F(PdoCobIdPanelTest, FullSideKeepsTheTableAsItIs) {
  NodeRecord &n = node(5, 3);
  // Slots 2 and up are filled with 0x602 and on, so the Tx side has no free slot.
  for (int slot = 2; slot < kPdoSlotCount; ++slot)
    n.TxPdo[slot].CobId = static_cast<std::uint16_t>(0x600 + slot);
  n.TxPdoCount = kPdoSlotCount;
  click(folderItem(5, 3, PdoDirection::Tx));
  // The slave accepts the first install, but there is no slot to record it in: a warning, and the
  // table is unchanged.
  typeAndPress(QStringLiteral("181"), child<QPushButton>(p, "BBtn_NewPDO"));
  EXPECT_EQ(recorder.texts(), QStringList{"Tx PDO list is full !!"});
  EXPECT_EQ(recorder.messages.back().icon, MessageIcon::Warning);
  EXPECT_EQ(fake_halvex::callCount("HALVEX_InstallPDO"), 1u);  // the slave took it
  // Refused everywhere: no dynamic creation either.
  fake_halvex::setResult("HALVEX_InstallPDO", 43);
  typeAndPress(QStringLiteral("182"), child<QPushButton>(p, "BBtn_NewPDO"));
  EXPECT_EQ(fake_halvex::callCount("HALVEX_DynamicPDO"), 0u);
  // The count stays at full, with no slot overwritten.
  EXPECT_EQ(n.TxPdoCount, kPdoSlotCount);
}

TEST_F(PdoCobIdPanelTest, ChangeReaddressesTheSelectedPdo) {
  click(folderItem(5, 3, PdoDirection::Rx));
  // With only the folder selected there is no PDO to change or remove, so both buttons are
  // disabled.
  EXPECT_FALSE(child<QPushButton>(p, "BBtn_ChangePDO")->isEnabled());
  EXPECT_FALSE(child<QPushButton>(p, "BBtn_RemovePDO")->isEnabled());
  click(pdoItem(5, 3, PdoDirection::Rx, 0));
  ASSERT_TRUE(child<QPushButton>(p, "BBtn_ChangePDO")->isEnabled());
  // "80" re-addresses the selected PDO: the call passes its old COB-ID 0x201 and the new 0x80.
  typeAndPress(QStringLiteral("80"), child<QPushButton>(p, "BBtn_ChangePDO"));
  const auto calls = fake_halvex::callsTo("HALVEX_ChangePDOCobID");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, (std::vector<std::int64_t>{5, 3, 0x201, 0x80}));
  EXPECT_EQ(node(5, 3).RxPdo[0].CobId, 0x80);
  EXPECT_EQ(pdoItem(5, 3, PdoDirection::Rx, 0)->text(0), "0x80");
  // The panel list pads to three digits ("0x080"), while the tree item shows "0x80".
  EXPECT_EQ(lines(child<QListWidget>(p, "List_PDOList")), QStringList{"0x080"});
  // The selection's COB-ID follows the change, so later actions name the new value.
  EXPECT_EQ(w->selection.cobId(), 0x80);

  // A failed change shows the library's error and leaves the stored COB-ID at 0x80.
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
  // Three mapping entries are stored in slot 1 before the removal.
  NetworkTable::storeMapping(n.TxPdo[1], 3, 3, three.mapping.data());
  n.TxPdo[1].EntryBits[3] = 0x20;  // beyond the entries: kept
  click(pdoItem(5, 3, PdoDirection::Tx, 1));
  // The first removal fails, which leaves the slot with its COB-ID.
  fake_halvex::pushResult("HALVEX_RemovePDO", 40);
  QTest::mouseClick(child<QPushButton>(p, "BBtn_RemovePDO"), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(), QStringList{"Remove Tx PDO Cob Id failure, error = 40"});
  EXPECT_EQ(n.TxPdo[1].CobId, 0x283);

  // The second removal succeeds, and the call's arguments are checked below.
  child<QPushButton>(p, "BBtn_RemovePDO")->click();
  const auto calls = fake_halvex::callsTo("HALVEX_RemovePDO");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].args, (std::vector<std::int64_t>{5, 3, 0x283, 1, 0}));
  EXPECT_FALSE(n.TxPdo[1].used());
  EXPECT_EQ(n.TxPdo[1].EntryCount, 0);
  // The first three entries are zeroed in all three fields.
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(n.TxPdo[1].EntryBits[k] | n.TxPdo[1].EntrySubIndex[k] | n.TxPdo[1].EntryIndexHi[k],
              0);
  EXPECT_EQ(n.TxPdo[1].EntryBits[3], 0x20);
  EXPECT_EQ(n.TxPdo[1].MsgList, nullptr);
  EXPECT_EQ(n.TxPdoCount, 1);
  EXPECT_EQ(childTexts(folderItem(5, 3, PdoDirection::Tx)), QStringList{"0x183"});
  // The Tx folder item stays even though only one PDO remains in it.
  EXPECT_NE(folderItem(5, 3, PdoDirection::Tx), nullptr);
}

TEST_F(PdoCobIdPanelTest, ClickOnAListLineSelectsThatPdo) {
  click(folderItem(5, 3, PdoDirection::Tx));
  ASSERT_EQ(lines(child<QListWidget>(p, "List_PDOList")), (QStringList{"0x183", "0x283"}));
  QListWidget *list = child<QListWidget>(p, "List_PDOList");
  // A real click on the second line, 0x283, is expected to select that PDO in the tree and to show
  // its mapping panel.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(main->tree()->selectedItem(), pdoItem(5, 3, PdoDirection::Tx, 1));
  EXPECT_EQ(w->selection.cobId(), 0x283);
  EXPECT_FALSE(child<Grp_PDOMap>(main, "Grp_PDOMapIn")->isHidden());
  EXPECT_EQ(child<QListWidget>(p, "List_PDOList")->currentItem()->text(), "0x283");
}

// A second node on the same board: node 4 receives node 3's 0x183 and sends 0x184.
class PdoCobIdUniqueTest : public PdoCobIdPanelTest {
 protected:
  void SetUp() override {
    PdoCobIdPanelTest::SetUp();
    // Node 4 is built and its calls cleared, so cases count only what they trigger.
    scriptNode(5, 4, {.name = "b", .rx = {0x183}, .tx = {0x184}});
    addNode(4);
    fake_halvex::clearCalls();
  }
  // Selects the line with this text in the shown PDO list by a click.
  void clickLine(const QString &text) {
    QListWidget *list = child<QListWidget>(p, "List_PDOList");
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    // This ASSERT ends only the helper on failure; the text must match exactly one line.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found[0]).center());
  }
  // The COB-IDs of both sides of every node, to show that nothing changed.
  std::vector<std::uint16_t> allCobIds() {
    // For node 3 and then node 4, for Rx and then Tx, this records the side's count followed by
    // the COB-ID of each PdoSlot that pdos returns.
    std::vector<std::uint16_t> ids;
    for (int id : {3, 4}) {
      for (PdoDirection side : {PdoDirection::Rx, PdoDirection::Tx}) {
        ids.push_back(node(5, id).pdoCount(side));
        for (const PdoSlot &pdo : node(5, id).pdos(side))
          ids.push_back(pdo.CobId);
      }
    }
    return ids;
  }
};

TEST_F(PdoCobIdUniqueTest, NewAndChangeRefuseACobIdAnotherPdoHolds) {
  struct Case {
    const char *name;
    int node;
    PdoDirection side;
    const char *line;  // PDO to change; null for New
    const char *typed;
    const char *text;
  } cases[] = {
      {"same node, same side", 3, PdoDirection::Tx, nullptr, "183",
       "COB-ID 0x183 is already used by Tx PDO 0x183 of node 3"},
      {"same node, other side", 3, PdoDirection::Rx, nullptr, "283",
       "COB-ID 0x283 is already used by Tx PDO 0x283 of node 3"},
      {"another node's sender", 3, PdoDirection::Tx, nullptr, "184",
       "COB-ID 0x184 is already used by Tx PDO 0x184 of node 4"},
      {"change to its sibling's", 3, PdoDirection::Tx, "0x283", "183",
       "COB-ID 0x183 is already used by Tx PDO 0x183 of node 3"},
      {"change to its receive PDO's", 3, PdoDirection::Tx, "0x283", "201",
       "COB-ID 0x201 is already used by Rx PDO 0x201 of node 3"},
      {"change to another node's sender", 4, PdoDirection::Tx, "0x184", "283",
       "COB-ID 0x283 is already used by Tx PDO 0x283 of node 3"},
  };
  // A snapshot taken once; no refused case may change any COB-ID or count.
  const std::vector<std::uint16_t> before = allCobIds();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    recorder.messages.clear();
    click(folderItem(5, c.node, c.side));
    // For a Change case, the PDO named by the line is selected after its folder.
    if (c.line) clickLine(QString::fromLatin1(c.line));
    fake_halvex::clearCalls();
    // Cases with a line press Change, and the others press New.
    typeAndPress(QString::fromLatin1(c.typed),
                 child<QPushButton>(p, c.line ? "BBtn_ChangePDO" : "BBtn_NewPDO"));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, QString::fromLatin1(c.text));
    EXPECT_EQ(recorder.messages[0].caption, QStringLiteral("Warning"));
    // The refusal comes before any library call.
    EXPECT_TRUE(fake_halvex::calls().empty());
    EXPECT_EQ(allCobIds(), before);
  }
  // COB-ID 0 marks a free slot: refused, whichever check sees it first.
  for (const char *button : {"BBtn_NewPDO", "BBtn_ChangePDO"}) {
    recorder.messages.clear();
    recorder.applicationErrors.clear();
    click(pdoItem(5, 3, PdoDirection::Rx, 0));
    fake_halvex::clearCalls();
    typeAndPress(QStringLiteral("0"), child<QPushButton>(p, button));
    // Exactly one report, from either the message recorder or the application error, whichever
    // check refuses the zero.
    EXPECT_EQ(recorder.messages.size() + recorder.applicationErrors.size(), 1u) << button;
    EXPECT_TRUE(fake_halvex::calls().empty()) << button;
  }
  EXPECT_EQ(allCobIds(), before);
}

TEST_F(PdoCobIdUniqueTest, ListenersMayShareAReceivedCobId) {
  // Node 3 receiving node 4's 0x184 and node 4 sending on 0x203 are allowed:
  // no other PDO of the node nor any other sender holds them.
  click(folderItem(5, 3, PdoDirection::Rx));
  typeAndPress(QStringLiteral("184"), child<QPushButton>(p, "BBtn_NewPDO"));
  click(folderItem(5, 4, PdoDirection::Tx));
  typeAndPress(QStringLiteral("203"), child<QPushButton>(p, "BBtn_NewPDO"));
  // Neither addition raises a warning.
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(node(5, 3).RxPdo[1].CobId, 0x184);
  EXPECT_EQ(node(5, 4).TxPdo[1].CobId, 0x203);
}

TEST_F(PdoCobIdUniqueTest, RemoveAsksFirstAndActsOnTheSelectedSlot) {
  click(folderItem(5, 3, PdoDirection::Tx));
  clickLine(QStringLiteral("0x283"));
  ASSERT_EQ(w->selection.slot(), 1);
  fake_halvex::clearCalls();
  // The first remove question is answered no and the second yes.
  recorder.answers = {false, true};
  QPushButton *remove = child<QPushButton>(p, "BBtn_RemovePDO");
  QTest::mouseClick(remove, Qt::LeftButton);
  ASSERT_EQ(recorder.questions.size(), 1u);
  EXPECT_EQ(recorder.questions[0].text,
            QStringLiteral("Do you want to remove Tx PDO 0x283 of node 3 ?"));
  EXPECT_EQ(recorder.questions[0].caption, QStringLiteral("Remove PDO"));
  // Answering no sends nothing and keeps the PDO.
  EXPECT_TRUE(fake_halvex::calls().empty());
  EXPECT_EQ(node(5, 3).TxPdo[1].CobId, 0x283);

  QTest::mouseClick(remove, Qt::LeftButton);
  const auto calls = fake_halvex::callsTo("HALVEX_RemovePDO");
  ASSERT_EQ(calls.size(), 1u);
  // The removal acts on the selected slot, 1, with COB-ID 0x283.
  EXPECT_EQ(calls[0].args, (std::vector<std::int64_t>{5, 3, 0x283, 1, 0}));
  EXPECT_FALSE(node(5, 3).TxPdo[1].used());
  EXPECT_EQ(node(5, 3).TxPdo[0].CobId, 0x183);
  // Node 3's other Tx PDO and node 4's Rx PDO on 0x183 are untouched.
  EXPECT_EQ(node(5, 4).RxPdo[0].CobId, 0x183);
  EXPECT_EQ(childTexts(folderItem(5, 3, PdoDirection::Tx)), QStringList{"0x183"});
}

TEST_F(PdoCobIdUniqueTest, ANodeWithOneCobIdOnBothSides) {
  // A slave configured elsewhere may receive and send one COB-ID: Remove
  // names its side and keeps the other PDO; Change, whose library call
  // names the PDO by COB-ID alone, is refused.
  scriptNode(5, 6, {.name = "loop", .rx = {0x186}, .tx = {0x186}});
  addNode(6);
  click(pdoItem(5, 6, PdoDirection::Tx, 0));
  fake_halvex::clearCalls();
  // A change of the Tx side is refused with a message, and nothing is sent.
  typeAndPress(QStringLiteral("286"), child<QPushButton>(p, "BBtn_ChangePDO"));
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text,
            QStringLiteral("Tx PDO 0x186 of node 6 and Rx PDO 0x186 of node 6 share their COB-ID; "
                           "a change cannot reach one of them alone"));
  EXPECT_TRUE(fake_halvex::calls().empty());

  QTest::mouseClick(child<QPushButton>(p, "BBtn_RemovePDO"), Qt::LeftButton);
  const auto calls = fake_halvex::callsTo("HALVEX_RemovePDO");
  ASSERT_EQ(calls.size(), 1u);
  // The removal is sent for the Tx PDO with slot argument 1, the same as for 0x283 above.
  EXPECT_EQ(calls[0].args, (std::vector<std::int64_t>{5, 6, 0x186, 1, 0}));
  EXPECT_FALSE(node(5, 6).TxPdo[0].used());
  // The Rx PDO on the same COB-ID stays, both in the record and in the tree.
  EXPECT_EQ(node(5, 6).RxPdo[0].CobId, 0x186);
  EXPECT_EQ(childTexts(folderItem(5, 6, PdoDirection::Rx)), QStringList{"0x186"});
}
