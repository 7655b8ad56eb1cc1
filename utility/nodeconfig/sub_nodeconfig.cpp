/*
 * Shows a fixed-size window listing node ids 1 to kNodeCount-1 of the selected board in two lists:
 * absent nodes on the left and present ones on the right, each entry carrying its id. The arrow
 * buttons pass the selected id to NodeOperations and do not move entries themselves. Entries move
 * across when Commissioning reports nodeAdded or nodeRemoved for the shown board. shownBoard_
 * records which board the lists were built for, and RefreshList rebuilds them when the selected
 * board changes or the shown board goes offline.
 */
#include "nodeconfig/sub_nodeconfig.h"

#include <QListWidget>
#include <QPushButton>

#include "art/art.h"
#include "commissioning/commissioning.h"
#include "commissioning/node_operations.h"
#include "common/list_selection.h"
#include "common/widgets.h"
#include "dialogs/dialogs.h"

using namespace hvx;

namespace {

// Zero-padded to three digits, so id 5 gives "Node 005". The id is kept with the entry and never
// parsed back from this text.
QString nodeEntry(int nodeId) {
  return QString::asprintf("Node %03d", nodeId);
}

}  // namespace

TSub_NodeConfig::TSub_NodeConfig(const Context &context)
    : QWidget(nullptr, Qt::Window), ctx_(context) {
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
  // Commissioning signals move single entries between the lists, while the selection signals
  // rebuild the lists or select a node.
  connect(&ctx_.commissioning, &Commissioning::nodeAdded, this, &TSub_NodeConfig::nodeWentOnline);
  connect(&ctx_.commissioning, &Commissioning::nodeRemoved, this,
          &TSub_NodeConfig::nodeWentOffline);
  connect(&ctx_.commissioning, &Commissioning::boardOnline, this,
          &TSub_NodeConfig::boardWentOnline);
  connect(&ctx_.commissioning, &Commissioning::boardOffline, this,
          &TSub_NodeConfig::boardWentOffline);
  connect(&ctx_.selection, &Selection::boardChanged, this, &TSub_NodeConfig::RefreshList);
  connect(&ctx_.selection, &Selection::nodeChanged, this, &TSub_NodeConfig::selectNode);
  // The window's create event.
  RefreshList();
}

void TSub_NodeConfig::RefreshList() {
  shownBoard_ = ctx_.selection.board();
  List_disNode->clear();
  List_enNode->clear();
  // Id 0 is skipped, and every other id goes into exactly one list according to the table's
  // Present flag.
  for (int id = 1; id < kNodeCount; ++id) {
    addEntry(ctx_.table.node(shownBoard_, id).Present ? List_enNode : List_disNode, nodeEntry(id),
             id);
  }
  // The lists are built before this check, so even with no active board they show every id.
  if (!ctx_.table.anyBoardActive()) {
    setWindowTitle(QStringLiteral("Node Configure -- No board!"));
    return;
  }
  setWindowTitle(QString::asprintf("Node Configure -- Board %02d", shownBoard_));
  // The node the tree selection belongs to, if it is below a board.
  const TreeLevel level = ctx_.selection.level();
  // Only a tree selection at node level or below names a node to select; a board selection or none
  // selects nothing.
  if (level != TreeLevel::None && level != TreeLevel::Board) selectNode(ctx_.selection.node());
}

void TSub_NodeConfig::selectNode(int nodeId) {
  // Only the on-line list is searched, so a node that is not present is not selected.
  const int row = rowOfEntry(List_enNode, nodeId);
  if (row >= 0) selectRow(List_enNode, row);
}

void TSub_NodeConfig::BBtn_AddNodeClick() {
  const int row = selectedRow(List_disNode);
  if (row < 0) {
    showWarning(QStringLiteral("No slave is selected"));
    return;
  }
  // The lists do not change here; the entry moves only when Commissioning later emits nodeAdded
  // for this board.
  NodeOperations(ctx_.commissioning).add(ctx_.selection.board(), entryId(List_disNode, row));
}

void TSub_NodeConfig::BBtn_RemoveNodeClick() {
  const int row = selectedRow(List_enNode);
  if (row < 0) {
    showWarning(QStringLiteral("No slave is selected"));
    return;
  }
  // Likewise, the entry moves back only on a later nodeRemoved.
  NodeOperations(ctx_.commissioning).remove(ctx_.selection.board(), entryId(List_enNode, row));
}

void TSub_NodeConfig::nodeWentOnline(int board, int nodeId) {
  // Events for other boards are ignored, since the lists show shownBoard_ only.
  if (board != shownBoard_) return;
  const int row = rowOfEntry(List_disNode, nodeId);
  if (row >= 0) removeRow(List_disNode, row);
  // Checking first keeps a repeated nodeAdded from listing the id twice.
  if (rowOfEntry(List_enNode, nodeId) < 0) addEntry(List_enNode, nodeEntry(nodeId), nodeId);
}

void TSub_NodeConfig::nodeWentOffline(int board, int nodeId) {
  if (board != shownBoard_) return;
  const int row = rowOfEntry(List_enNode, nodeId);
  if (row >= 0) removeRow(List_enNode, row);
  // The check keeps a repeated nodeRemoved from listing the id twice.
  if (rowOfEntry(List_disNode, nodeId) < 0) addEntry(List_disNode, nodeEntry(nodeId), nodeId);
}

void TSub_NodeConfig::boardWentOnline(int board) {
  // This compares against the selection rather than shownBoard_, and only retitles the window; the
  // lists are not rebuilt.
  if (board == ctx_.selection.board()) {
    setWindowTitle(QString::asprintf("Node Configure -- Board %02d", board));
  }
}

void TSub_NodeConfig::boardWentOffline(int board) {
  // The window hides once no board is active at all, then rebuilds its lists if it was showing the
  // board that went offline.
  if (!ctx_.table.anyBoardActive()) hide();
  if (board == shownBoard_) RefreshList();
}
