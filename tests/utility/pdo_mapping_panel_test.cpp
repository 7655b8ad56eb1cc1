// PDO mapping panel: appending, replacing and removing I/O objects of the
// current PDO, with the fake master library.
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>

#include "common/list_selection.h"
#include "panels/grp_pdomap.h"
#include "utility_fixture.h"

using namespace hvx;

// Fixture: board 5 on line, node 3 scripted with receive PDO 0x203, transmit PDO 0x183, 2 DO, 4
// DI, 2 AO and 4 AI objects; its transmit PDO is selected and the call log cleared, so tests count
// only their own library calls.
class PdoMappingPanelTest : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    start({5});
    main->show();
    activate(5);
    scriptNode(5, 3,
               {.name = "a",
                .rx = {0x203},
                .tx = {0x183},
                .doCount = 2,
                .diCount = 4,
                .aoCount = 2,
                .aiCount = 4});
    addNode(3);
    in = child<Grp_PDOMap>(main, "Grp_PDOMapIn");
    out = child<Grp_PDOMap>(main, "Grp_PDOMapOut");
    click(pdoItem(5, 3, PdoDirection::Tx, 0));
    fake_halvex::clearCalls();
  }
  PdoSlot &txPdo() { return node(5, 3).TxPdo[0]; }
  // The page's object list of a mapping panel (its controls are named by side).
  void add(Grp_PDOMap *panel, int page, int pickRow) {
    // A transmit PDO carries the node's inputs and a receive PDO its outputs, so the side picks
    // both the control names and which object lists exist.
    const bool inputs = panel->side() == PdoDirection::Tx;
    child<QTabWidget>(panel, inputs ? "Pag_In" : "Pag_Out")->setCurrentIndex(page);
    // Page 0 lists the digital objects and page 1 the analogue ones; e.g. add(in, 1, 1) picks the
    // second AI.
    const char *list =
        page == 0 ? (inputs ? "List_DI" : "List_DO") : (inputs ? "List_AI" : "List_AO");
    selectRow(child<QListWidget>(panel, list), pickRow);
    QTest::mouseClick(child<QPushButton>(panel, inputs ? "BBtn_AddIn" : "BBtn_AddOut"),
                      Qt::LeftButton);
  }
  Grp_PDOMap *in = nullptr;
  Grp_PDOMap *out = nullptr;
};

TEST_F(PdoMappingPanelTest, AppendChangeAndRemoveOnATransmitPdo) {
  add(in, 0, 0);  // DI 01
  add(in, 1, 1);  // AI 02
  auto calls = fake_halvex::callsTo("HALVEX_DynamicPDO");
  ASSERT_EQ(calls.size(), 2u);
  // Arguments are board, node, COB-ID, 1 for a transmit PDO (0 on the receive side below) and the
  // 1-based entry number; data is the mapping entry low byte first: 8 bits, subindex 1, index
  // 0x6000.
  EXPECT_EQ(calls[0].args, (std::vector<std::int64_t>{5, 3, 0x183, 1, 1}));
  EXPECT_EQ(calls[0].data, (std::vector<std::uint8_t>{0x08, 0x01, 0x00, 0x60}));
  EXPECT_EQ(calls[1].args, (std::vector<std::int64_t>{5, 3, 0x183, 1, 2}));
  EXPECT_EQ(calls[1].data, (std::vector<std::uint8_t>{0x10, 0x02, 0x01, 0x64}));
  // A 16-bit AI fills two rows, low and high byte, so two entries give three rows and DataLength 1
  // + 2 = 3.
  EXPECT_EQ(lines(child<QListWidget>(in, "List_InMapping")),
            (QStringList{"Data 0: DI 01", "Data 1: AI_L 02", "Data 2: AI_H 02"}));
  EXPECT_EQ(txPdo().DataLength, 3);
  EXPECT_EQ(txPdo().EntryCount, 2);

  // Row "Data 2: AI_H 02" replaced by DI 03: entry 2, one byte less.
  selectRow(child<QListWidget>(in, "List_InMapping"), 2);
  child<QTabWidget>(in, "Pag_In")->setCurrentIndex(0);
  selectRow(child<QListWidget>(in, "List_DI"), 2);
  QTest::mouseClick(child<QPushButton>(in, "BBtn_ChangeIn"), Qt::LeftButton);
  calls = fake_halvex::callsTo("HALVEX_DynamicPDO");
  ASSERT_EQ(calls.size(), 3u);
  // Replacing keeps the chosen row's entry number, 2, and rewrites that entry; the AI's two rows
  // become one DI row, 3 - 2 + 1 = 2 bytes.
  EXPECT_EQ(calls[2].args[4], 2);
  EXPECT_EQ(calls[2].data, (std::vector<std::uint8_t>{0x08, 0x03, 0x00, 0x60}));
  EXPECT_EQ(txPdo().DataLength, 2);
  EXPECT_EQ(lines(child<QListWidget>(in, "List_InMapping")),
            (QStringList{"Data 0: DI 01", "Data 1: DI 03"}));

  // Row "Data 0: DI 01" removed: entry 1; DI 03 moves to the front.
  selectRow(child<QListWidget>(in, "List_InMapping"), 0);
  QTest::mouseClick(child<QPushButton>(in, "BBtn_RemoveIn"), Qt::LeftButton);
  const auto removes = fake_halvex::callsTo("HALVEX_RemovePDO");
  ASSERT_EQ(removes.size(), 1u);
  // Removal is a RemovePDO call with the same board, node, COB-ID, side and entry arguments as an
  // add.
  EXPECT_EQ(removes[0].args, (std::vector<std::int64_t>{5, 3, 0x183, 1, 1}));
  EXPECT_EQ(txPdo().EntryCount, 1);
  EXPECT_EQ(txPdo().DataLength, 1);
  EXPECT_EQ(lines(child<QListWidget>(in, "List_InMapping")), QStringList{"Data 0: DI 03"});
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(PdoMappingPanelTest, RemovingTheAnalogueRowRemovesItsEntry) {
  add(in, 0, 0);
  add(in, 1, 1);
  selectRow(child<QListWidget>(in, "List_InMapping"), 1);  // "Data 1: AI_L 02"
  child<QPushButton>(in, "BBtn_RemoveIn")->click();
  // The row is 1 but the entry is 2: rows count bytes, entries count objects, and removing either
  // AI row drops the whole 2-byte entry, 3 - 2 = 1.
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_RemovePDO").at(0).args[4], 2);
  EXPECT_EQ(txPdo().DataLength, 1);
  EXPECT_EQ(lines(child<QListWidget>(in, "List_InMapping")), QStringList{"Data 0: DI 01"});
}

TEST_F(PdoMappingPanelTest, RoomCheckAtSixSevenAndEightBytes) {
  for (int c = 0; c < 3; ++c)
    add(in, 1, c % 4);  // 6 bytes
  add(in, 1, 3);        // a fourth AI still fits: 8 bytes
  EXPECT_EQ(txPdo().DataLength, 8);
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_DynamicPDO").back().args[4], 4);
  // At 8 bytes even a 1-byte DI is refused with a message and no library call, so the count stays
  // 4.
  add(in, 0, 0);  // nothing fits at 8 bytes
  EXPECT_EQ(recorder.texts(), QStringList{"The PDO entry is full"});
  EXPECT_EQ(fake_halvex::callCount("HALVEX_DynamicPDO"), 4u);

  // 7 bytes used: a DI fits, an AI does not.
  selectRow(child<QListWidget>(in, "List_InMapping"), 0);
  // Removing AI 01 frees 2 bytes (8 - 2 = 6); the DI added next makes 7.
  child<QPushButton>(in, "BBtn_RemoveIn")->click();
  add(in, 0, 0);
  EXPECT_EQ(txPdo().DataLength, 7);
  // A 2-byte AI would need 9 bytes, more than 8, so it is refused; a DI then reaches exactly 8
  // with no new message.
  add(in, 1, 0);
  EXPECT_EQ(recorder.texts().size(), 2);
  EXPECT_EQ(recorder.texts().back(), "The PDO entry is full");
  EXPECT_EQ(txPdo().DataLength, 7);
  add(in, 0, 1);
  EXPECT_EQ(txPdo().DataLength, 8);
  EXPECT_EQ(recorder.texts().size(), 2);
}

// Each refusal shows its own message in this order and none reaches the library: AI page with
// nothing picked, Change and Remove with no mapping row, Change with the DI pick cleared.
TEST_F(PdoMappingPanelTest, ChecksComeInTheirOrderAndSendNothing) {
  // Add: the pick list is checked before the room.
  child<QTabWidget>(in, "Pag_In")->setCurrentIndex(1);
  child<QPushButton>(in, "BBtn_AddIn")->click();
  // Change: the mapping row before the pick list; Remove ignores pick lists.
  child<QPushButton>(in, "BBtn_ChangeIn")->click();
  child<QPushButton>(in, "BBtn_RemoveIn")->click();
  add(in, 0, 0);
  selectRow(child<QListWidget>(in, "List_InMapping"), 0);
  child<QTabWidget>(in, "Pag_In")->setCurrentIndex(0);
  // Row -1 clears the DI selection, so Change fails on the pick list although a mapping row is
  // selected.
  selectRow(child<QListWidget>(in, "List_DI"), -1);
  child<QPushButton>(in, "BBtn_ChangeIn")->click();
  EXPECT_EQ(recorder.texts(), (QStringList{"No AI item is selected", "No PDO data is selected",
                                           "No PDO data is selected", "No DI item is selected"}));
  EXPECT_EQ(fake_halvex::callCount("HALVEX_DynamicPDO"), 1u);
  EXPECT_EQ(fake_halvex::callCount("HALVEX_RemovePDO"), 0u);
}

TEST_F(PdoMappingPanelTest, RefusedChangesKeepTheRecord) {
  add(in, 0, 0);
  // pushResult makes the next DynamicPDO call return 39, so this add is refused by the library and
  // must not enter the record.
  fake_halvex::pushResult("HALVEX_DynamicPDO", 39);
  add(in, 0, 1);
  selectRow(child<QListWidget>(in, "List_InMapping"), 0);
  fake_halvex::pushResult("HALVEX_DynamicPDO", 39);
  child<QTabWidget>(in, "Pag_In")->setCurrentIndex(1);
  selectRow(child<QListWidget>(in, "List_AI"), 0);
  child<QPushButton>(in, "BBtn_ChangeIn")->click();
  selectRow(child<QListWidget>(in, "List_InMapping"), 0);
  fake_halvex::pushResult("HALVEX_RemovePDO", 44);
  child<QPushButton>(in, "BBtn_RemoveIn")->click();
  EXPECT_EQ(recorder.texts(),
            (QStringList{"Mapping add failure, error = 39", "PDO mapping failure, error = 39",
                         "Mapping remove failure, error = 44"}));
  // Each refused add, change and remove showed the library's error number and left the slot and
  // rows as after the first add.
  EXPECT_EQ(txPdo().EntryCount, 1);
  EXPECT_EQ(txPdo().DataLength, 1);
  EXPECT_EQ(lines(child<QListWidget>(in, "List_InMapping")), QStringList{"Data 0: DI 01"});
}

TEST_F(PdoMappingPanelTest, ReceivePdoMapsOutputs) {
  click(pdoItem(5, 3, PdoDirection::Rx, 0));
  ASSERT_FALSE(out->isHidden());
  EXPECT_EQ(lines(child<QListWidget>(out, "List_DO")), (QStringList{"DO 01", "DO 02"}));
  add(out, 1, 1);  // AO 02
  const auto calls = fake_halvex::callsTo("HALVEX_DynamicPDO");
  ASSERT_EQ(calls.size(), 1u);
  // Side argument 0 and COB-ID 0x203 mark the receive PDO; AO 02 maps as 16 bits, subindex 2,
  // index 0x6411.
  EXPECT_EQ(calls[0].args, (std::vector<std::int64_t>{5, 3, 0x203, 0, 1}));
  EXPECT_EQ(calls[0].data, (std::vector<std::uint8_t>{0x10, 0x02, 0x11, 0x64}));
  EXPECT_EQ(lines(child<QListWidget>(out, "List_OutMapping")),
            (QStringList{"Data 0: AO_L 02", "Data 1: AO_H 02"}));
}

// Rows name the entry they show, also when the PDO maps objects the panel
// does not show.
TEST_F(PdoMappingPanelTest, RowsOfAMixedMappingActOnTheirOwnEntry) {
  // The foreign object is 16 bits and DI 01 8 bits, together the 3 bytes of the two entries stored
  // next.
  const std::uint32_t mapping[2] = {0x20000010, 0x60000108};  // a 16-bit foreign object, DI 01
  NetworkTable::storeMapping(txPdo(), 2, 3, mapping);
  // Reselecting the PDO rebuilds the panel from the record, which shows only DI 01, as row 0.
  click(pdoItem(5, 3, PdoDirection::Tx, 0));
  ASSERT_EQ(lines(child<QListWidget>(in, "List_InMapping")), QStringList{"Data 0: DI 01"});
  selectRow(child<QListWidget>(in, "List_InMapping"), 0);
  child<QPushButton>(in, "BBtn_RemoveIn")->click();
  // Row 0 names entry 2, the DI, so only it is removed and the foreign object, index high byte
  // 0x20, stays as entry 1.
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_RemovePDO").at(0).args[4], 2);
  EXPECT_EQ(txPdo().EntryCount, 1);
  EXPECT_EQ(txPdo().EntryIndexHi[0], 0x20);
}
