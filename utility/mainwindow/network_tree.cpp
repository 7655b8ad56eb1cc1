#include "mainwindow/network_tree.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace hvx {

NetworkTree::NetworkTree(QWidget *parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("Tree_Network"));
  setColumnCount(1);
  setHeaderHidden(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setExpandsOnDoubleClick(false);
  setSortingEnabled(true);
  sortByColumn(0, Qt::AscendingOrder);
}

int NetworkTree::depth(const QTreeWidgetItem *item) {
  int d = 0;
  for (const QTreeWidgetItem *p = item ? item->parent() : nullptr; p; p = p->parent())
    ++d;
  return d;
}

int NetworkTree::position(const QTreeWidgetItem *item) const {
  if (!item) return -1;
  auto *mutableItem = const_cast<QTreeWidgetItem *>(item);
  if (QTreeWidgetItem *parent = item->parent()) return parent->indexOfChild(mutableItem);
  return indexOfTopLevelItem(mutableItem);
}

QTreeWidgetItem *NetworkTree::selectedItem() const {
  QTreeWidgetItem *item = currentItem();
  return item && item->isSelected() ? item : nullptr;
}

void NetworkTree::selectItem(QTreeWidgetItem *item) {
  if (!item) return;
  for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
    p->setExpanded(true);
  setCurrentItem(item);
  item->setSelected(true);
  scrollToItem(item);
}

void NetworkTree::expandAll(QTreeWidgetItem *item) {
  if (!item) return;
  item->setExpanded(true);
  for (int i = 0; i < item->childCount(); ++i)
    expandAll(item->child(i));
}

void NetworkTree::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::RightButton) {
    if (QTreeWidgetItem *item = itemAt(event->position().toPoint())) selectItem(item);
    emit rightPressed();
    event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

void NetworkTree::mouseReleaseEvent(QMouseEvent *event) {
  QTreeWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) emit clicked();
}

void NetworkTree::mouseDoubleClickEvent(QMouseEvent *event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

}  // namespace hvx
