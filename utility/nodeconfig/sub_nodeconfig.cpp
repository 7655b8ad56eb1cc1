#include "nodeconfig/sub_nodeconfig.h"

#include <QListWidget>
#include <QPushButton>
#include <QThread>

#include "HALVEX.h"
#include "art/art.h"
#include "common/list_selection.h"
#include "common/widgets.h"
#include "dialogs/dialogs.h"
#include "discovery/node_discovery.h"
#include "mainwindow/hvx_utility.h"
#include "mainwindow/network_tree.h"

using namespace hvx;

namespace {

// The node id of a "Node %03d" entry.
int entryNodeId(const QListWidget *list, int row) {
  return list->item(row)->text().mid(5, 3).toInt();
}

}  // namespace

TSub_NodeConfig::TSub_NodeConfig(THVX_Utility &main) : QWidget(nullptr, Qt::Window), main_(main) {
  setObjectName(QStringLiteral("Sub_NodeConfig"));
  setWindowTitle(QStringLiteral("Node Configure"));
  setWindowIcon(windowIcon());
  setFixedSize(292, 203);

  makeLabel(this, QStringLiteral("Node No."), 8, 6);
  List_disNode = makeList(this, QStringLiteral("List_disNode"), QRect(8, 22, 97, 173), true,
                          QStringLiteral("Select CANopen slave"));
  BBtn_AddNode = makeButton(this, QStringLiteral("BBtn_AddNode"), QString(),
                            QStringLiteral("Add slave"), QRect(117, 56, 57, 40));
  BBtn_AddNode->setIcon(glyphIcon(Glyph::ArrowRight));
  BBtn_AddNode->setIconSize(QSize(28, 28));
  BBtn_RemoveNode = makeButton(this, QStringLiteral("BBtn_RemoveNode"), QString(),
                               QStringLiteral("Remove slave"), QRect(117, 112, 57, 40));
  BBtn_RemoveNode->setIcon(glyphIcon(Glyph::ArrowLeft));
  BBtn_RemoveNode->setIconSize(QSize(28, 28));
  makeLabel(this, QStringLiteral("On-line Slave"), 187, 6);
  List_enNode = makeList(this, QStringLiteral("List_enNode"), QRect(187, 22, 97, 173), true,
                         QStringLiteral("Select CANopen slave"));

  connect(BBtn_AddNode, &QPushButton::clicked, this, &TSub_NodeConfig::BBtn_AddNodeClick);
  connect(BBtn_RemoveNode, &QPushButton::clicked, this, &TSub_NodeConfig::BBtn_RemoveNodeClick);
  // The window's create event.
  RefreshList();
}

void TSub_NodeConfig::RefreshList() {
  const NetworkTable &table = main_.table();
  const UtilityGlobals &g = main_.globals();
  List_disNode->clear();
  List_enNode->clear();
  for (int id = 1; id < kNodeCount; ++id) {
    const QString entry = QString::asprintf("Node %03d", id);
    if (table.node(g.CurrentBoard, id).Present) {
      List_enNode->addItem(entry);
    } else {
      List_disNode->addItem(entry);
    }
  }
  if (!g.AnyBoardActive) {
    setWindowTitle(QStringLiteral("Node Configure -- No board!"));
    return;
  }
  setWindowTitle(QString::asprintf("Node Configure -- Board %02d", g.CurrentBoard));
  QTreeWidgetItem *item = main_.tree()->selectedItem();
  if (!item || NetworkTree::depth(item) == 0) return;
  while (NetworkTree::depth(item) > 1)
    item = item->parent();
  if (const std::optional<int> id = nodeIdFromTreeLabel(item->text(0))) selectNode(*id);
}

void TSub_NodeConfig::selectNode(int nodeId) {
  const QList<QListWidgetItem *> found =
      List_enNode->findItems(QString::asprintf("Node %03d", nodeId), Qt::MatchExactly);
  if (!found.isEmpty()) selectRow(List_enNode, List_enNode->row(found.first()));
}

void TSub_NodeConfig::BBtn_AddNodeClick() {
  const int row = selectedRow(List_disNode);
  if (row < 0) {
    showWarning(QStringLiteral("No slave is selected"));
    return;
  }
  const int id = entryNodeId(List_disNode, row);
  const int board = main_.globals().CurrentBoard;
  const std::int32_t r =
      HALVEX_AddNode(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(id));
  if (r != 0) {
    showError(QStringLiteral("Node add failure"), r);
    return;
  }
  // A node the table already holds (a list out of date) is not added twice.
  if (!main_.table().addNode(board, id)) return;
  const QString entry = List_disNode->item(row)->text();
  removeRow(List_disNode, row);
  List_enNode->addItem(entry);
  // The node needs a moment after the add before it answers queries.
  QThread::msleep(50);
  main_.discovery().build(board, id);
}

void TSub_NodeConfig::BBtn_RemoveNodeClick() {
  const int row = selectedRow(List_enNode);
  if (row < 0) {
    showWarning(QStringLiteral("No slave is selected"));
    return;
  }
  const int id = entryNodeId(List_enNode, row);
  const int board = main_.globals().CurrentBoard;
  const std::int32_t r =
      HALVEX_RemoveNode(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(id));
  if (r != 0) {
    showError(QStringLiteral("Node remove failure"), r);
    return;
  }
  const QString entry = List_enNode->item(row)->text();
  removeRow(List_enNode, row);
  List_disNode->addItem(entry);
  NodeRecord &node = main_.table().node(board, id);
  main_.discovery().deleteNodeItems(node);
  main_.table().removeNode(board, id);
  main_.OnTreeClick();
}
