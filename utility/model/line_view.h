// Configures a QTableView to show a TextListModel as a plain list of lines
// that stays fast at a million lines: one column, fixed row height (no
// per-row layout on insertion), no headers or grid, single whole-row
// selection, column width following the widest line.
//
// Thread contract: user-interface thread only.
#ifndef HVX_UTILITY_MODEL_LINE_VIEW_H
#define HVX_UTILITY_MODEL_LINE_VIEW_H

class QTableView;

namespace hvx {

class TextListModel;

struct LineViewOptions {
  // Select the last line whenever lines are appended (message lists and
  // histories), and scroll to it while the user is at the bottom of the
  // list: scrolled up to read, the view stays where it is until the user
  // comes back to the bottom.
  bool followLastLine = true;
};

// Sets `model` on `view` and configures the view as described above.
void configureLineView(QTableView *view, TextListModel *model, LineViewOptions options = {});

// Selects the last line of the view and scrolls to it (no-op when empty).
void selectLastLine(QTableView *view);

// Row of the selected line, or -1 when none is selected.
int selectedLine(const QTableView *view);

// Selects `row` (clamped; -1 clears the selection).
void selectLine(QTableView *view, int row);

}  // namespace hvx

#endif
