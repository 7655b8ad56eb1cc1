/*
 * Drives the windows as a user does, by selecting list rows and clicking buttons, over the
 * NetworkTable that UtilityWindows is built on. SetUp resets the fake library and makes the table,
 * and start builds the windows on that table. So start must run after SetUp and before any helper
 * that touches w or main. TearDown destroys the windows before the table they were given.
 */
#include "utility_fixture.h"

#include <QListWidget>
#include <QModelIndex>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "common/list_selection.h"
#include "mainwindow/network_tree.h"
#include "model/text_list_model.h"

using namespace hvx;

void UtilityTest::SetUp() {
  // Clears scripted boards, SDO answers and recorded calls left by an earlier test before this one
  // scripts its own.
  fake_halvex::reset();
  fake_halvex::setVersion(1.01f);
  table = std::make_unique<NetworkTable>();
}

void UtilityTest::TearDown() {
  w.reset();
  table.reset();
}

void UtilityTest::start(const std::vector<std::uint8_t> &switchNumbers) {
  fake_halvex::setBoards(switchNumbers);
  w = std::make_unique<UtilityWindows>(*table);
  // A non-owning pointer into w; it dangles once TearDown resets w.
  main = w->main.get();
}

// With duplicate texts the first match is selected. The ASSERT returns only from this function, so
// the calling test keeps running after the failure.
void selectEntry(QListWidget *list, const QString &text) {
  const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty()) << text.toStdString();
  selectRow(list, list->row(found.first()));
}

// The entry text pads the number to two digits (5 gives "Board 05"); baudIndex is a row of the
// baud rate list.
void UtilityTest::activate(int board, int baudIndex) {
  selectEntry(child<QListWidget>(w->board, "List_disBoard"),
              QString::asprintf("Board %02d", board));
  selectRow(child<QListWidget>(w->board, "List_Baudrate"), baudIndex);
  child<QPushButton>(w->board, "BBtn_AddBoard")->click();
}

void UtilityTest::closeBoard(int board) {
  // Matches by prefix, so any text after the number is ignored. Each matching row is selected in
  // turn, leaving the last one selected. The remove button is clicked even when no row matched.
  for (int row = 0; row < child<QListWidget>(w->board, "List_enBoard")->count(); ++row) {
    if (child<QListWidget>(w->board, "List_enBoard")
            ->item(row)
            ->text()
            .startsWith(QString::asprintf("Board %02d", board))) {
      selectRow(child<QListWidget>(w->board, "List_enBoard"), row);
    }
  }
  child<QPushButton>(w->board, "BBtn_RemoveBoard")->click();
}

void UtilityTest::addNode(int nodeId) {
  // Three-digit padding: node 3 gives "Node 003".
  selectEntry(child<QListWidget>(w->node, "List_disNode"), QString::asprintf("Node %03d", nodeId));
  child<QPushButton>(w->node, "BBtn_AddNode")->click();
}

void UtilityTest::removeNode(int nodeId) {
  selectEntry(child<QListWidget>(w->node, "List_enNode"), QString::asprintf("Node %03d", nodeId));
  child<QPushButton>(w->node, "BBtn_RemoveNode")->click();
}

QTreeWidgetItem *UtilityTest::boardItem(int board) const {
  return main->tree()->itemOf(TreeTarget::boardItem(board));
}

QTreeWidgetItem *UtilityTest::nodeItem(int board, int nodeId) const {
  return main->tree()->itemOf(TreeTarget::nodeItem(board, nodeId));
}

QTreeWidgetItem *UtilityTest::syncItem(int board, int nodeId) const {
  // SYNC, EMCY and the PDO folders belong to the node, not to one PDO, so they carry kNoPdoSlot.
  return main->tree()->itemOf({TreeLevel::Sync, board, nodeId, kNoPdoSlot});
}

QTreeWidgetItem *UtilityTest::emcyItem(int board, int nodeId) const {
  return main->tree()->itemOf({TreeLevel::Emcy, board, nodeId, kNoPdoSlot});
}

QTreeWidgetItem *UtilityTest::folderItem(int board, int nodeId, PdoDirection side) const {
  const TreeLevel level = side == PdoDirection::Rx ? TreeLevel::RxFolder : TreeLevel::TxFolder;
  return main->tree()->itemOf({level, board, nodeId, kNoPdoSlot});
}

QTreeWidgetItem *UtilityTest::pdoItem(int board, int nodeId, PdoDirection side, int slot) const {
  return main->tree()->itemOf(TreeTarget::pdoItem(board, nodeId, side, slot));
}

void UtilityTest::click(QTreeWidgetItem *item) {
  // The ASSERT returns only from click, so on a missing item the test goes on with the old
  // selection.
  ASSERT_NE(item, nullptr);
  main->tree()->selectItem(item);
  // Selecting the item does not run the handler here, so it is called directly.
  main->OnTreeClick();
}

QStringList UtilityTest::messageTexts() const {
  return recorder.texts();
}

QStringList UtilityTest::lines(const QListWidget *list) {
  QStringList result;
  for (int i = 0; i < list->count(); ++i)
    result << list->item(i)->text();
  return result;
}

QStringList UtilityTest::lines(TextListModel *model) {
  // Flushed first so rows still pending in the model are counted.
  model->flush();
  QStringList result;
  for (int i = 0; i < model->rowCount(); ++i)
    result << model->index(i).data().toString();
  return result;
}

QStringList UtilityTest::childTexts(const QTreeWidgetItem *item) {
  QStringList result;
  // A null item yields an empty list.
  for (int i = 0; item && i < item->childCount(); ++i)
    result << item->child(i)->text(0);
  return result;
}
