/*
 * Helpers over QListWidget that treat the current row as selected only while its item is selected,
 * and keep each entry's id in Qt::UserRole.
 */
#include "common/list_selection.h"

#include <QListWidget>

namespace hvx {

int selectedRow(const QListWidget *list) {
  QListWidgetItem *item = list->currentItem();
  return item && item->isSelected() ? list->row(item) : -1;
}

void selectRow(QListWidget *list, int row) {
  if (row < 0 || row >= list->count()) {
    list->clearSelection();
    // The current row is reset too, so selectedRow then gives -1.
    list->setCurrentRow(-1);
    return;
  }
  list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void removeRow(QListWidget *list, int row) {
  // takeItem hands the item over, so it is deleted here; an out-of-range row takes nothing.
  delete list->takeItem(row);
  list->clearSelection();
  list->setCurrentRow(-1);
}

void addEntry(QListWidget *list, const QString &text, int id) {
  auto *item = new QListWidgetItem(text);
  item->setData(Qt::UserRole, id);
  list->addItem(item);
}

int entryId(const QListWidget *list, int row) {
  const QListWidgetItem *item = row >= 0 ? list->item(row) : nullptr;
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

int rowOfEntry(const QListWidget *list, int id) {
  for (int row = 0; row < list->count(); ++row) {
    if (list->item(row)->data(Qt::UserRole).toInt() == id) return row;
  }
  return -1;
}

}  // namespace hvx
