// End to end: the utility's windows on the real master library and the
// software board's built-in default network (board 5 at enumeration index 0,
// board 2 at index 1, simulated CiA 401 slaves whose inputs change over time).
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidgetItem>
#include <QtTest/QTest>
#include <functional>

#include "app/hvx_application.h"
#include "app/utility_windows.h"
#include "common/list_selection.h"
#include "dialogs/dialogs.h"
#include "e2e_support.h"
#include "find_widget.h"
#include "mainwindow/network_tree.h"

using namespace hvx;

namespace {

// Collects the column-0 texts of the item's direct children in order; the loop tests item first,
// so a null item yields an empty list instead of dereferencing it.
QStringList children(const QTreeWidgetItem *item) {
  QStringList texts;
  for (int i = 0; item && i < item->childCount(); ++i)
    texts << item->child(i)->text(0);
  return texts;
}

}  // namespace

// Builds the windows over a fresh table, brings board 5 online, adds nodes 1 and 3, checks their
// tree entries and records, waits for transmit PDO lines, then removes the board again.
TEST(UtilityOnTheSoftwareBoard, BoardNodesSubtreesAndReceivedMessages) {
  NoDialogs dialogs;
  // While installed, message texts collect in dialogs.shown, which each assertion prints so that a
  // failure shows what the program reported.
  setDialogs(&dialogs);
  // The table is created outside the inner scope so the windows, which are built over it, are
  // destroyed first and before the dialogs are reset.
  auto table = std::make_unique<NetworkTable>();
  {
    UtilityWindows w(*table);
    NetworkTree *tree = w.main->tree();
    // Both boards count as detected straight after construction, before any is brought online.
    EXPECT_EQ(table->board(5).Detected, 1);
    EXPECT_EQ(table->board(2).Detected, 1);

    bringOnline(w, 5);
    ASSERT_EQ(table->board(5).Active, 1) << dialogs.shown.join('\n').toStdString();

    for (int id : {1, 3})
      addNode(w, id);
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();

    const NodeRecord &digital = table->node(5, 1);
    const NodeRecord &mixed = table->node(5, 3);
    const QTreeWidgetItem *digitalItem = tree->itemOf(TreeTarget::nodeItem(5, 1));
    const QTreeWidgetItem *mixedItem = tree->itemOf(TreeTarget::nodeItem(5, 3));
    ASSERT_NE(digitalItem, nullptr);
    ASSERT_NE(mixedItem, nullptr);
    EXPECT_EQ(digitalItem->text(0), QStringLiteral("Node 1: HVX Digital I/O 16/16"));
    EXPECT_EQ(mixedItem->text(0), QStringLiteral("Node 3: HVX Mixed I/O"));
    EXPECT_EQ(digital.DiCount, 2);
    EXPECT_EQ(digital.DoCount, 2);
    EXPECT_EQ(mixed.AiCount, 2);
    const QStringList properties = children(digitalItem);
    // The four children come in a fixed order: two identifier lines, then the Rx and Tx PDO
    // folders.
    ASSERT_EQ(properties.size(), 4);
    EXPECT_TRUE(properties[0].startsWith(QStringLiteral("CSYNC ID: 0x")));
    EXPECT_TRUE(properties[1].startsWith(QStringLiteral("EMCY ID: 0x")));
    EXPECT_EQ(properties[2], QStringLiteral("Rx PDO:"));
    EXPECT_EQ(properties[3], QStringLiteral("Tx PDO:"));
    EXPECT_GE(digital.TxPdoCount, 1);
    EXPECT_GE(digital.RxPdoCount, 1);
    // A folder target names no single PDO, hence kNoPdoSlot.
    const QTreeWidgetItem *txFolder = tree->itemOf({TreeLevel::TxFolder, 5, 1, kNoPdoSlot});
    EXPECT_EQ(children(txFolder).size(), digital.TxPdoCount);
    for (const QString &pdo : children(txFolder)) {
      EXPECT_TRUE(QRegularExpression(QStringLiteral("^0x[0-9A-F]+$")).match(pdo).hasMatch());
    }
    // The digital node maps its input groups into its first transmit PDO.
    EXPECT_GT(digital.TxPdo[0].EntryCount, 0);
    // High index byte 0x60, so the first mapped entry is an object in the 0x60xx range.
    EXPECT_EQ(digital.TxPdo[0].EntryIndexHi[0], 0x60);

    // Inputs change every few hundred ms; their transmit PDOs arrive in the lists.
    ASSERT_TRUE(waitFor([&] { return digital.TxMsgList && digital.TxMsgList->count() >= 3; }, 20));
    const QStringList received = digital.TxMsgList->lines();
    // Stamp of ten digits, a point and four digits, a three-hex-digit COB-ID, then either data
    // bytes each followed by three spaces or XX; for example "0000001234.5678 -- 181 -- 01   00
    // ".
    const QRegularExpression nodeLine(
        QStringLiteral("^(\\d{10}\\.\\d{4}) -- ([0-9A-F]{3}) -- (([0-9A-F]{2}   )+|XX)$"));
    double previous = -1;
    for (const QString &line : received) {
      const auto match = nodeLine.match(line);
      ASSERT_TRUE(match.hasMatch()) << line.toStdString();
      const double stamp = match.captured(1).toDouble();
      // Stamps must rise strictly from line to line; previous starts at -1 so the first stamp
      // always passes.
      EXPECT_GT(stamp, previous) << line.toStdString();
      previous = stamp;
      // Parsed as hex: "181" gives 0x181, 385.
      const int cobId = match.captured(2).toInt(nullptr, 16);
      bool owned = false;
      // A line is owned only if some used Tx slot of this node carries that COB-ID.
      for (const PdoSlot &pdo : digital.TxPdo)
        owned = owned || (pdo.used() && pdo.CobId == cobId);
      EXPECT_TRUE(owned) << line.toStdString();
    }
    // The per-PDO lists together must hold at least three lines as well as the node's own list.
    int pdoLines = 0;
    for (const PdoSlot &pdo : digital.TxPdo)
      pdoLines += pdo.MsgList ? pdo.MsgList->count() : 0;
    EXPECT_GE(pdoLines, 3);

    // The board is picked by its list text, which includes the 1000 K bps rate.
    select(child<QListWidget>(w.board, "List_enBoard"), QStringLiteral("Board 05 -- 1000 K bps"));
    child<QPushButton>(w.board, "BBtn_RemoveBoard")->click();
    EXPECT_EQ(table->board(5).Active, 0) << dialogs.shown.join('\n').toStdString();
  }
  // Reset only after the windows are gone, so nothing shows a message through a dangling pointer.
  setDialogs(nullptr);
}

int main(int argc, char **argv) {
  // Unset so the board falls back to its built-in default network.
  qunsetenv("TERNOX_CONFIG");  // the built-in default network
  return runE2eTests(argc, argv);
}
