/*
 * Adds a one-action context menu to the network tree. A right click pops the menu up only when the
 * selected item is a node. The action asks for an EDS or DCF file and hands it, with the node's
 * board and number, to the description operations. Any error text that comes back is shown as a
 * warning over the tree's window.
 */
#include "mainwindow/description_menu.h"

#include <QAction>
#include <QMenu>

#include "commissioning/description_operations.h"
#include "dialogs/dialogs.h"
#include "mainwindow/network_tree.h"

namespace hvx {

DescriptionMenu::DescriptionMenu(NetworkTree *tree, const Context &context)
    : QObject(tree), tree_(tree), ctx_(context) {
  menu = new QMenu(tree);
  assignAction = menu->addAction(QStringLiteral("Assign device description..."));
  assignAction->setObjectName(QStringLiteral("Act_AssignDescription"));
  connect(assignAction, &QAction::triggered, this, &DescriptionMenu::assignToSelectedNode);
  // The right press has selected the item under the mouse already.
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  // The click point is mapped from viewport to screen coordinates, so the menu opens under the
  // mouse.
  connect(tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    const QTreeWidgetItem *item = tree_->selectedItem();
    if (item && NetworkTree::targetOf(item).level == TreeLevel::Node)
      menu->popup(tree_->viewport()->mapToGlobal(at));
  });
}

void DescriptionMenu::assignToSelectedNode() {
  const QTreeWidgetItem *item = tree_->selectedItem();
  if (!item) return;
  const TreeTarget target = NetworkTree::targetOf(item);
  // The method is public and does not rely on the menu's own check, so it tests the item's level
  // again.
  if (target.level != TreeLevel::Node) return;
  const QString path = dialogs().openFileName(
      tree_->window(), QStringLiteral("Device descriptions (*.eds *.dcf);;All files (*)"));
  if (path.isEmpty()) return;
  // An empty returned text means the file was assigned; any other text is the reader's message.
  const QString error =
      DescriptionOperations(ctx_.commissioning).assign(target.board, target.node, path);
  if (!error.isEmpty()) {
    showWarning(QStringLiteral("The device description was not read:\n") + error, tree_->window());
  }
}

}  // namespace hvx
