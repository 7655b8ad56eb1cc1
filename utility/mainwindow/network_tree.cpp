/*
 * Builds a single-column tree of boards, nodes, node properties and PDO slots from the network
 * table, and keeps it matched to that table. Each item stores its TreeTarget as user-role data.
 * itemOf finds the item for a target by walking down through board, node, property and slot;
 * targetOf reads the target back from an item. drawNode deletes a node's subtree and builds it
 * again, while updateNode patches the subtree in place; both read table_, which is held by
 * reference and must outlive the tree. Deletions go through deleteSelected, and the mouse
 * overrides add clicked, doubleClicked and rightPressed next to selectionMoved.
 */
#include "mainwindow/network_tree.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "formatters/tree_labels.h"
#include "model/network_table.h"

namespace hvx {
namespace {

// The roles start at Qt::UserRole so they cannot clash with the display and tooltip roles; each
// one holds one TreeTarget field as an int.
enum Role { kLevelRole = Qt::UserRole, kBoardRole, kNodeRole, kSlotRole };

// The new item has no parent, so the caller must add it to the tree or to a parent item. The level
// is stored as an int and cast back in targetOf.
QTreeWidgetItem *makeItem(const QString &text, const TreeTarget &target) {
  auto *item = new QTreeWidgetItem(QStringList{text});
  // The whole label (a node's full device name) when the tree cuts it short.
  item->setToolTip(0, text);
  item->setData(0, kLevelRole, static_cast<int>(target.level));
  item->setData(0, kBoardRole, target.board);
  item->setData(0, kNodeRole, target.node);
  item->setData(0, kSlotRole, target.slot);
  return item;
}

// Only a changed label is written, so an unchanged item is not touched. The tooltip is kept equal
// to the label. A null item is ignored.
void setText(QTreeWidgetItem *item, const QString &text) {
  if (item && item->text(0) != text) {
    item->setText(0, text);
    item->setToolTip(0, text);
  }
}

// Searches only the direct children, in order, and compares the whole target (level, board, node,
// slot); the first match wins. A null parent gives null, so lookups can be chained without checks.
QTreeWidgetItem *childOf(QTreeWidgetItem *parent, const TreeTarget &target) {
  for (int i = 0; parent && i < parent->childCount(); ++i) {
    if (NetworkTree::targetOf(parent->child(i)) == target) return parent->child(i);
  }
  return nullptr;
}

}  // namespace

// Sorting is enabled once here and stays on, so every insertion and relabel keeps siblings in
// ascending text order. Expansion on double click is off, so a double click only reaches
// doubleClicked.
NetworkTree::NetworkTree(QWidget *parent, const NetworkTable &table)
    : QTreeWidget(parent), table_(table) {
  setObjectName(QStringLiteral("Tree_Network"));
  setColumnCount(1);
  setHeaderHidden(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setExpandsOnDoubleClick(false);
  setSortingEnabled(true);
  sortByColumn(0, Qt::AscendingOrder);
  connect(this, &QTreeWidget::itemSelectionChanged, this, &NetworkTree::selectionMoved);
}

// Counts ancestors, so a null item and a root both give 0. For example, a PDO item under Rx
// folder, node and board gives 3.
int NetworkTree::depth(const QTreeWidgetItem *item) {
  int d = 0;
  for (const QTreeWidgetItem *p = item ? item->parent() : nullptr; p; p = p->parent())
    ++d;
  return d;
}

// The const_cast is needed because indexOfChild and indexOfTopLevelItem take non-const pointers.
// The index refers to the current sort order.
int NetworkTree::position(const QTreeWidgetItem *item) const {
  if (!item) return -1;
  auto *mutableItem = const_cast<QTreeWidgetItem *>(item);
  if (QTreeWidgetItem *parent = item->parent()) return parent->indexOfChild(mutableItem);
  return indexOfTopLevelItem(mutableItem);
}

TreeTarget NetworkTree::targetOf(const QTreeWidgetItem *item) {
  if (!item) return {};
  return {static_cast<TreeLevel>(item->data(0, kLevelRole).toInt()),
          item->data(0, kBoardRole).toInt(), item->data(0, kNodeRole).toInt(),
          item->data(0, kSlotRole).toInt()};
}

// The root is matched on board alone, by the first top-level item whose board is equal. For
// example, target RxPdo(board 1, node 5, slot 2) goes to the board 1 root, then node (1,5), then
// RxFolder(1,5,kNoPdoSlot), and then the child equal to the full target.
QTreeWidgetItem *NetworkTree::itemOf(const TreeTarget &target) const {
  QTreeWidgetItem *root = nullptr;
  for (int i = 0; i < topLevelItemCount() && !root; ++i) {
    if (targetOf(topLevelItem(i)).board == target.board) root = topLevelItem(i);
  }
  if (!root || target.level == TreeLevel::Board) return root;
  QTreeWidgetItem *node = childOf(root, TreeTarget::nodeItem(target.board, target.node));
  if (!node || target.level == TreeLevel::Node) return node;
  // Property items always carry kNoPdoSlot, so the slot is replaced before the search; PDO levels
  // are searched under their folder.
  TreeTarget property{target.level, target.board, target.node, kNoPdoSlot};
  if (target.level == TreeLevel::RxPdo) property.level = TreeLevel::RxFolder;
  if (target.level == TreeLevel::TxPdo) property.level = TreeLevel::TxFolder;
  QTreeWidgetItem *item = childOf(node, property);
  // For Sync, Emcy and the two folders, the property item is already the answer. For a PDO level,
  // childOf returns null when the folder is missing.
  if (property.level == target.level) return item;
  return childOf(item, target);
}

QTreeWidgetItem *NetworkTree::selectedItem() const {
  const QList<QTreeWidgetItem *> items = selectedItems();
  return items.isEmpty() ? nullptr : items.first();
}

// Every ancestor is expanded first, otherwise scrollToItem could not reveal an item inside a
// collapsed branch.
void NetworkTree::selectItem(QTreeWidgetItem *item) {
  if (!item) return;
  for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
    p->setExpanded(true);
  setCurrentItem(item);
  item->setSelected(true);
  scrollToItem(item);
}

// Recurses through every descendant. A null item stops the call at once.
void NetworkTree::expandAll(QTreeWidgetItem *item) {
  if (!item) return;
  item->setExpanded(true);
  for (int i = 0; i < item->childCount(); ++i)
    expandAll(item->child(i));
}

// A board that already has a root is ignored, so repeated calls add no duplicate. Sorting after
// the add places the new root by its label.
void NetworkTree::addBoard(int board) {
  if (itemOf(TreeTarget::boardItem(board))) return;
  QTreeWidgetItem *root = makeItem(boardItemLabel(board), TreeTarget::boardItem(board));
  addTopLevelItem(root);
  if (topLevelItemCount() == 1) selectItem(root);
  sortItems(0, Qt::AscendingOrder);
}

void NetworkTree::removeBoard(int board, int currentBoard) {
  deleteSelected(itemOf(TreeTarget::boardItem(board)));
  // The deleted item took the selection with it; the current board's item
  // takes it, so the panels show the board that is now current.
  if (QTreeWidgetItem *current = itemOf(TreeTarget::boardItem(currentBoard))) {
    selectItem(current);
  } else {
    // With no root for the current board, both the current item and the selection are cleared, so
    // selectedItem returns null.
    setCurrentItem(nullptr);
    clearSelection();
  }
}

// Returns null, and adds nothing, when the board has no root or the node is not both Present and
// Described. The node item is added before updateNode runs, because updateNode finds it through
// itemOf.
QTreeWidgetItem *NetworkTree::buildNode(int board, int nodeId) {
  QTreeWidgetItem *root = itemOf(TreeTarget::boardItem(board));
  const NodeRecord &node = table_.node(board, nodeId);
  if (!root || !node.Present || !node.Described) return nullptr;
  QTreeWidgetItem *item =
      makeItem(nodeItemLabel(nodeId, node), TreeTarget::nodeItem(board, nodeId));
  root->addChild(item);
  updateNode(board, nodeId);
  return item;
}

void NetworkTree::drawNode(int board, int nodeId) {
  // The old subtree is removed first so no duplicate node item remains. It stays removed even when
  // buildNode then draws nothing.
  removeNode(board, nodeId);
  QTreeWidgetItem *item = buildNode(board, nodeId);
  if (!item) return;
  // The whole tree is collapsed and re-sorted, so the new node is the only branch left open.
  collapseAll();
  sortItems(0, Qt::AscendingOrder);
  selectItem(item);
  expandAll(item);
}

// Does nothing when the node has no item. The property children are found or created in the fixed
// order Sync, Emcy, Rx folder, Tx folder, and existing items are reused, which keeps selection and
// expansion.
void NetworkTree::updateNode(int board, int nodeId) {
  QTreeWidgetItem *item = itemOf(TreeTarget::nodeItem(board, nodeId));
  const NodeRecord &node = table_.node(board, nodeId);
  if (!item) return;
  setText(item, nodeItemLabel(nodeId, node));
  struct Property {
    TreeLevel level;
    QString label;
  };
  const Property properties[] = {{TreeLevel::Sync, syncItemLabel(node.SyncCobId)},
                                 {TreeLevel::Emcy, emcyItemLabel(node.EmcyCobId)},
                                 {TreeLevel::RxFolder, rxFolderLabel()},
                                 {TreeLevel::TxFolder, txFolderLabel()}};
  for (const Property &p : properties) {
    const TreeTarget target{p.level, board, nodeId, kNoPdoSlot};
    QTreeWidgetItem *child = childOf(item, target);
    if (!child) item->addChild(child = makeItem(p.label, target));
    setText(child, p.label);
    // Only levels for which sideOf gives a direction have slot children. Each slot from 0 to
    // kPdoSlotCount-1 is checked against the node's record for that side.
    const std::optional<PdoDirection> side = sideOf(p.level);
    if (!side) continue;
    for (int slot = 0; slot < kPdoSlotCount; ++slot) {
      const PdoSlot &pdo = node.pdos(*side)[slot];
      const TreeTarget pdoTarget = TreeTarget::pdoItem(board, nodeId, *side, slot);
      QTreeWidgetItem *pdoItem = childOf(child, pdoTarget);
      // An unused slot drops its item; deleting a null pointer is a no-op. A used slot gets a new
      // item, or else its label is refreshed from the COB-ID.
      if (!pdo.used()) {
        delete pdoItem;
      } else if (!pdoItem) {
        child->addChild(makeItem(pdoItemLabel(pdo.CobId), pdoTarget));
      } else {
        setText(pdoItem, pdoItemLabel(pdo.CobId));
      }
    }
  }
}

// Removes the node item together with its children. A node that was never drawn leaves the tree
// unchanged.
void NetworkTree::removeNode(int board, int nodeId) {
  deleteSelected(itemOf(TreeTarget::nodeItem(board, nodeId)));
}

void NetworkTree::deleteSelected(QTreeWidgetItem *item) {
  // Selected first, so the selection goes with the item and does not stay
  // on another one.
  if (!item) return;
  selectItem(item);
  delete item;
}

// The right button is handled here without calling the base class. rightPressed is emitted even
// over empty space, where the selection stays as it was.
void NetworkTree::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::RightButton) {
    if (QTreeWidgetItem *item = itemAt(event->position().toPoint())) selectItem(item);
    emit rightPressed();
    event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

// The base class runs first, so the selection has already moved when clicked is emitted. Any left
// release emits it.
void NetworkTree::mouseReleaseEvent(QMouseEvent *event) {
  QTreeWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) emit clicked();
}

// The base class runs first, so the double-clicked item is already selected for handlers of
// doubleClicked.
void NetworkTree::mouseDoubleClickEvent(QMouseEvent *event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

}  // namespace hvx
