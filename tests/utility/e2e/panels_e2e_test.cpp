// End to end: guarding, NMT state, PDO creation, mapping, parameters and
// removal through the panels, on the real master library and the software
// board's default network; the slave's dictionary is read back by SDO.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <QtTest/QTest>
#include <functional>
#include <optional>
#include <vector>

#include "HALVEX.h"
#include "app/hvx_application.h"
#include "app/utility_windows.h"
#include "common/list_selection.h"
#include "dialogs/dialogs.h"
#include "e2e_support.h"
#include "find_widget.h"
#include "mainwindow/network_tree.h"
#include "panels/grp_nodepara.h"
#include "panels/grp_pdocobid.h"
#include "panels/grp_pdomap.h"
#include "panels/grp_pdopara.h"

using namespace hvx;

namespace {

constexpr int kBoard = 5;
constexpr int kNode = 3;  // mixed I/O: one DI group, two AI channels

QStringList lines(const QListWidget *list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i)
    out << list->item(i)->text();
  return out;
}

// An object of the slave read by SDO through the master (expedited reply:
// the value in bytes 4..7).
std::optional<std::uint32_t> slaveValue(std::uint16_t index, std::uint8_t sub) {
  std::uint16_t length = 0;
  std::uint8_t reply[1024] = {};
  if (HALVEX_SDOReadData(kBoard, kNode, index, sub, &length, reply) != 0 || length < 8 ||
      reply[0] == 0x80) {
    return std::nullopt;
  }
  return std::uint32_t{reply[4]} | std::uint32_t{reply[5]} << 8 | std::uint32_t{reply[6]} << 16 |
         std::uint32_t{reply[7]} << 24;
}

// The transmit communication object holding cobId, 0 when none does.
// The transmit PDO with this identifier, valid or not: one with nothing
// mapped stays invalid until its first entry.
std::uint16_t tpdoHolding(std::uint16_t cobId) {
  for (std::uint16_t index = 0x1800; index < 0x1808; ++index) {
    if ((slaveValue(index, 1).value_or(0) & 0x7FF) == cobId) return index;
  }
  return 0;
}

// Every PDO object of the slave: COB-ID (sub 1) of each communication
// object and the entry count (sub 0) of each mapping object, receive and
// transmit; nullopt for an object the slave does not have.
std::vector<std::optional<std::uint32_t>> pdoObjects() {
  std::vector<std::optional<std::uint32_t>> values;
  for (std::uint16_t base : {0x1400, 0x1800}) {
    for (std::uint16_t i = 0; i < 16; ++i) {
      values.push_back(slaveValue(static_cast<std::uint16_t>(base + i), 1));
      values.push_back(slaveValue(static_cast<std::uint16_t>(base + 0x200 + i), 0));
    }
  }
  return values;
}

// Writes a picture of the panel for a look at its layout.
void save(QWidget *panel, const QString &name) {
  QDir().mkpath(QStringLiteral(HVX_SCREENSHOT_DIR));
  const QString path = QStringLiteral(HVX_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
  ASSERT_TRUE(panel->grab().save(path)) << path.toStdString();
  EXPECT_EQ(QImage(path).size(), panel->size());
}

}  // namespace

TEST(PanelsOnTheSoftwareBoard, GuardingStatePdoMappingAndParameters) {
  NoDialogs dialogs;
  setDialogs(&dialogs);
  auto table = std::make_unique<NetworkTable>();
  {
    UtilityWindows w(*table);
    w.main->show();
    NetworkTree *tree = w.main->tree();
    auto click = [&](const TreeTarget &target) {
      QTreeWidgetItem *item = tree->itemOf(target);
      ASSERT_NE(item, nullptr);
      tree->selectItem(item);
      w.main->OnTreeClick();
    };
    bringOnline(w, kBoard);
    addNode(w, kNode);
    ASSERT_EQ(table->node(kBoard, kNode).Present, 1) << dialogs.shown.join('\n').toStdString();

    // Guarding 500 ms: the slave holds guard time 500 and life-time factor 3.
    click(TreeTarget::boardItem(kBoard));
    Grp_NodePara *para = child<Grp_NodePara>(w.main, "Grp_NodePara");
    select(child<QListWidget>(para, "List_GuardNode"), QStringLiteral("    Node 003"));
    child<QLineEdit>(para, "Edit_GuardTime")->setText(QStringLiteral("500"));
    QTest::mouseClick(child<QPushButton>(para, "BBtn_SetGuard"), Qt::LeftButton);
    EXPECT_EQ(lines(child<QListWidget>(para, "List_Guarding")), QStringList{"Node 003 - 00500 ms"});
    EXPECT_EQ(slaveValue(0x100C, 0), 500u);
    EXPECT_EQ(slaveValue(0x100D, 0), 3u);

    // Stop, then operational again for the PDOs below.
    select(child<QListWidget>(para, "List_StatusNode"), QStringLiteral("    Node 003"));
    child<QComboBox>(para, "Combo_Status")->setCurrentIndex(2);
    QTest::mouseClick(child<QPushButton>(para, "BBtn_SetStatus"), Qt::LeftButton);
    EXPECT_EQ(lines(child<QListWidget>(para, "List_Status")),
              QStringList{"Node 003 - Stop Status"});
    std::uint8_t state = 0;
    ASSERT_EQ(HALVEX_NMTGetState(kBoard, kNode, &state), 0);
    EXPECT_EQ(state, 4);
    child<QComboBox>(para, "Combo_Status")->setCurrentIndex(0);
    child<QPushButton>(para, "BBtn_SetStatus")->click();
    EXPECT_EQ(lines(child<QListWidget>(para, "List_Status")),
              QStringList{"Node 003 - Operational"});
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
    save(para, QStringLiteral("panel_guarding_and_state"));

    // New with 0x183, which the node already sends, on either side: refused,
    // and the slave's PDO objects are as they were.
    Grp_PDOCobId *cobIds = child<Grp_PDOCobId>(w.main, "Grp_PDOCobId");
    ASSERT_NE(NetworkTable::pdoSlotByCobId(table->node(kBoard, kNode), PdoDirection::Tx, 0x183),
              kNoPdoSlot);
    const auto objectsBefore = pdoObjects();
    const std::uint8_t rxCount = table->node(kBoard, kNode).RxPdoCount;
    const std::uint8_t txCount = table->node(kBoard, kNode).TxPdoCount;
    ASSERT_NE(tpdoHolding(0x183), 0);
    for (TreeLevel folder : {TreeLevel::TxFolder, TreeLevel::RxFolder}) {
      click(TreeTarget{folder, kBoard, kNode, kNoPdoSlot});
      child<QLineEdit>(cobIds, "Edit_NewPDO")->setText(QStringLiteral("183"));
      QTest::mouseClick(child<QPushButton>(cobIds, "BBtn_NewPDO"), Qt::LeftButton);
      EXPECT_EQ(dialogs.shown,
                QStringList{"Warning: COB-ID 0x183 is already used by Tx PDO 0x183 of node 3"});
      dialogs.shown.clear();
    }
    EXPECT_EQ(pdoObjects(), objectsBefore);
    EXPECT_EQ(table->node(kBoard, kNode).RxPdoCount, rxCount);
    EXPECT_EQ(table->node(kBoard, kNode).TxPdoCount, txCount);
    EXPECT_EQ(
        tree->itemOf(TreeTarget{TreeLevel::TxFolder, kBoard, kNode, kNoPdoSlot})->childCount(),
        txCount);

    // New transmit PDO 0x190.
    click(TreeTarget{TreeLevel::TxFolder, kBoard, kNode, kNoPdoSlot});
    child<QLineEdit>(cobIds, "Edit_NewPDO")->setText(QStringLiteral("190"));
    QTest::mouseClick(child<QPushButton>(cobIds, "BBtn_NewPDO"), Qt::LeftButton);
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
    const NodeRecord &node = table->node(kBoard, kNode);
    const int slot = NetworkTable::pdoSlotByCobId(node, PdoDirection::Tx, 0x190);
    ASSERT_NE(slot, kNoPdoSlot);
    const TreeTarget pdoTarget = TreeTarget::pdoItem(kBoard, kNode, PdoDirection::Tx, slot);
    ASSERT_NE(tree->itemOf(pdoTarget), nullptr);
    EXPECT_EQ(tree->itemOf(pdoTarget)->text(0), "0x190");
    EXPECT_EQ(tree->selectedItem(), tree->itemOf(pdoTarget));
    const std::uint16_t comm = tpdoHolding(0x190);
    ASSERT_NE(comm, 0);

    // DI 01 and AI 02: the slave sends 3-byte PDOs 0x190 that arrive in its list.
    Grp_PDOMap *map = child<Grp_PDOMap>(w.main, "Grp_PDOMapIn");
    child<QTabWidget>(map, "Pag_In")->setCurrentIndex(0);
    select(child<QListWidget>(map, "List_DI"), QStringLiteral("DI 01"));
    QTest::mouseClick(child<QPushButton>(map, "BBtn_AddIn"), Qt::LeftButton);
    child<QTabWidget>(map, "Pag_In")->setCurrentIndex(1);
    select(child<QListWidget>(map, "List_AI"), QStringLiteral("AI 02"));
    child<QPushButton>(map, "BBtn_AddIn")->click();
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
    EXPECT_EQ(lines(child<QListWidget>(map, "List_InMapping")),
              (QStringList{"Data 0: DI 01", "Data 1: AI_L 02", "Data 2: AI_H 02"}));
    EXPECT_EQ(slaveValue(static_cast<std::uint16_t>(comm + 0x200), 0), 2u);
    EXPECT_EQ(slaveValue(static_cast<std::uint16_t>(comm + 0x200), 2), 0x64010210u);
    const PdoSlot &pdo = node.TxPdo[slot];
    // Frames sent while only DI 01 was mapped carry one byte; from the second
    // mapping on they carry three.
    const QRegularExpression threeBytes(
        QStringLiteral("^\\d{10}\\.\\d{4}  --  [0-9A-F]{2}   [0-9A-F]{2}   [0-9A-F]{2}   $"));
    ASSERT_TRUE(
        waitFor([&] { return pdo.MsgList && pdo.MsgList->lines().indexOf(threeBytes) >= 0; }, 10));
    EXPECT_TRUE(threeBytes.match(pdo.MsgList->lines().last()).hasMatch())
        << pdo.MsgList->lines().last().toStdString();
    save(child<Grp_PDOCobId>(w.main, "Grp_PDOCobId"), QStringLiteral("panel_pdo_cob_ids"));
    save(map, QStringLiteral("panel_pdo_mapping_in"));

    // Re-addressed to 0x191.
    child<QLineEdit>(cobIds, "Edit_NewPDO")->setText(QStringLiteral("191"));
    QTest::mouseClick(child<QPushButton>(cobIds, "BBtn_ChangePDO"), Qt::LeftButton);
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
    EXPECT_EQ(tree->itemOf(pdoTarget)->text(0), "0x191");
    EXPECT_EQ(slaveValue(comm, 1), 0x191u);

    // Transmission type 1, then event timer 250, read back from the slave.
    click(TreeTarget{TreeLevel::TxFolder, kBoard, kNode, kNoPdoSlot});
    Grp_PDOPara *params = child<Grp_PDOPara>(w.main, "Grp_PDOPara");
    select(child<QListWidget>(params, "List_TxType"), QStringLiteral("0x191 -- FF"));
    child<QLineEdit>(params, "Edit_Type")->setText(QStringLiteral("1"));
    QTest::mouseClick(child<QPushButton>(params, "BBtn_SetType"), Qt::LeftButton);
    EXPECT_EQ(slaveValue(comm, 2), 1u);
    select(child<QListWidget>(params, "List_EventTimer"), QStringLiteral("0x191 -- 0 ms"));
    child<QLineEdit>(params, "Edit_Timer")->setText(QStringLiteral("250"));
    QTest::mouseClick(child<QPushButton>(params, "BBtn_SetEventTimer"), Qt::LeftButton);
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
    EXPECT_EQ(slaveValue(comm, 5), 250u);
    EXPECT_TRUE(lines(child<QListWidget>(params, "List_TxType")).contains("0x191 -- FF"));
    EXPECT_TRUE(lines(child<QListWidget>(params, "List_EventTimer")).contains("0x191 -- 250 ms"));
    save(params, QStringLiteral("panel_pdo_parameters"));

    // A COB-ID CiA 301 keeps for error control: every way is refused by the slave.
    child<QLineEdit>(cobIds, "Edit_NewPDO")->setText(QStringLiteral("701"));
    child<QPushButton>(cobIds, "BBtn_NewPDO")->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith("Error: Dynamic PDO Cob Id failure, error = "))
        << dialogs.shown[0].toStdString();
    EXPECT_EQ(NetworkTable::pdoSlotByCobId(node, PdoDirection::Tx, 0x701), kNoPdoSlot);
    dialogs.shown.clear();

    // The receive side's mapping panel, with the node's outputs.
    click(TreeTarget::pdoItem(kBoard, kNode, PdoDirection::Rx, 0));
    save(child<Grp_PDOMap>(w.main, "Grp_PDOMapOut"), QStringLiteral("panel_pdo_mapping_out"));

    // Removed: the slave's PDO is invalid again.
    click(pdoTarget);
    QTest::mouseClick(child<QPushButton>(cobIds, "BBtn_RemovePDO"), Qt::LeftButton);
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
    EXPECT_EQ(tree->itemOf(pdoTarget), nullptr);
    EXPECT_FALSE(node.TxPdo[slot].used());
    const std::optional<std::uint32_t> removed = slaveValue(comm, 1);
    ASSERT_TRUE(removed.has_value());
    EXPECT_NE(*removed & 0x80000000u, 0u);
  }
  setDialogs(nullptr);
}

int main(int argc, char **argv) {
  qunsetenv("TERNOX_CONFIG");  // the built-in default network
  return runE2eTests(argc, argv);
}
