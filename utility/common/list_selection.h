// Selection helpers for the list boxes: a list's selected row is its current
// row while that row is selected, as in a single-selection list box.
#ifndef HVX_UTILITY_COMMON_LIST_SELECTION_H
#define HVX_UTILITY_COMMON_LIST_SELECTION_H

class QListWidget;
class QString;

namespace hvx {

// Row of the selected entry, or -1 when nothing is selected.
int selectedRow(const QListWidget *list);
// Selects row (out of range: clears the selection).
void selectRow(QListWidget *list, int row);
// Removes row; afterwards nothing is selected.
void removeRow(QListWidget *list, int row);

// Entries that carry what they stand for (a switch number, a node id) as
// item data, so nothing is read back from their text.
void addEntry(QListWidget *list, const QString &text, int id);
// The id of the entry in row; -1 for no such row.
int entryId(const QListWidget *list, int row);
// The row of the entry with this id; -1 when there is none.
int rowOfEntry(const QListWidget *list, int id);

}  // namespace hvx

#endif
