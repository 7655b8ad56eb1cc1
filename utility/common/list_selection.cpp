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
    list->setCurrentRow(-1);
    return;
  }
  list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void removeRow(QListWidget *list, int row) {
  delete list->takeItem(row);
  list->clearSelection();
  list->setCurrentRow(-1);
}

}  // namespace hvx
