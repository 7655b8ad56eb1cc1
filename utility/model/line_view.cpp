#include "model/line_view.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cmath>

#include "model/text_list_model.h"

namespace hvx {

namespace {

// Width of the single column: the widest line of the shown list, at least
// the visible width, so that the horizontal scroll bar reaches every line.
void fitColumn(QTableView *view, const TextListModel *model) {
  const int chars = model->list() ? model->list()->widestLineChars() : 0;
  const QFontMetrics metrics(view->font());
  const double perChar =
      std::max(6.5, static_cast<double>(metrics.horizontalAdvance(QLatin1Char('0'))));
  const int textWidth = static_cast<int>(std::ceil(chars * perChar)) + 12;
  view->setColumnWidth(0, std::max(textWidth, view->viewport()->width()));
}

// Remembers whether the user is at the bottom of the list. Only a move of
// the scroll bar changes that: lines appended below do not, so a view at the
// bottom keeps following however fast they come.
class BottomFollower : public QObject {
 public:
  explicit BottomFollower(QTableView *view) : QObject(view), view_(view) {
    QScrollBar *bar = view->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { atBottom_ = value >= bar->maximum(); });
    // Another list shown: it starts at its newest line again.
    connect(view->model(), &QAbstractItemModel::modelReset, this, [this] { atBottom_ = true; });
  }

  void linesAppended() {
    QScrollBar *bar = view_->verticalScrollBar();
    const bool follow = atBottom_;
    const int kept = bar->value();
    selectLastLine(view_);
    if (!follow) bar->setValue(kept);
  }

 private:
  QTableView *view_;
  bool atBottom_ = true;
};

}  // namespace

void configureLineView(QTableView *view, TextListModel *model, LineViewOptions options) {
  view->setModel(model);
  view->setShowGrid(false);
  view->setWordWrap(false);
  view->setTextElideMode(Qt::ElideNone);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

  QHeaderView *rows = view->verticalHeader();
  rows->hide();
  // Fixed row height: the view then never measures rows, whatever their count.
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(QFontMetrics(view->font()).height() + 2);

  QHeaderView *columns = view->horizontalHeader();
  columns->hide();
  columns->setSectionResizeMode(QHeaderView::Fixed);

  auto fit = [view, model] { fitColumn(view, model); };
  QObject::connect(model, &QAbstractItemModel::modelReset, view, fit);
  QObject::connect(model, &QAbstractItemModel::rowsInserted, view, fit);
  QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, fit);
  QObject::connect(model, &QAbstractItemModel::dataChanged, view, fit);
  if (options.followLastLine) {
    auto *follower = new BottomFollower(view);
    QObject::connect(model, &TextListModel::linesAppended, follower,
                     [follower] { follower->linesAppended(); });
  }
  fit();
}

void selectLastLine(QTableView *view) {
  QAbstractItemModel *model = view->model();
  if (!model) return;
  const int rows = model->rowCount();
  if (rows == 0) return;
  selectLine(view, rows - 1);
  view->scrollToBottom();
}

int selectedLine(const QTableView *view) {
  const QItemSelectionModel *selection = view->selectionModel();
  if (!selection) return -1;
  const QModelIndexList rows = selection->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void selectLine(QTableView *view, int row) {
  QAbstractItemModel *model = view->model();
  QItemSelectionModel *selection = view->selectionModel();
  if (!model || !selection) return;
  if (row < 0 || model->rowCount() == 0) {
    selection->clearSelection();
    return;
  }
  row = std::min(row, model->rowCount() - 1);
  const QModelIndex index = model->index(row, 0);
  selection->setCurrentIndex(index,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace hvx
