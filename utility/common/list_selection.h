// Selection helpers for the list boxes: a list's selected row is its current
// row while that row is selected, as in a single-selection list box.
#ifndef HVX_UTILITY_COMMON_LIST_SELECTION_H
#define HVX_UTILITY_COMMON_LIST_SELECTION_H

class QListWidget;

namespace hvx {

// Row of the selected entry, or -1 when nothing is selected.
int selectedRow(const QListWidget *list);
// Selects row (out of range: clears the selection).
void selectRow(QListWidget *list, int row);
// Removes row; afterwards nothing is selected.
void removeRow(QListWidget *list, int row);

}  // namespace hvx

#endif
