/*
 * Feeds a TextList to Qt's item model as its observer, with appended lines deferred. Lines at or
 * after shown_ are counted in pending_ and announced together by flush, which is run by the
 * single-shot timer or at once when the interval is 0. Changes inside the shown rows are forwarded
 * immediately with matching begin/end calls, which works because the list sends each about-to call
 * before its done call.
 */
#include "model/text_list_model.h"

namespace hvx {

TextListModel::TextListModel(QObject *parent) : QAbstractListModel(parent) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &TextListModel::flush);
}

TextListModel::~TextListModel() {
  if (list_) list_->removeObserver(this);
}

void TextListModel::setList(TextList *list) {
  // Setting the same list again only announces the pending lines and keeps the view's rows.
  if (list == list_) {
    flush();
    return;
  }
  timer_.stop();
  beginResetModel();
  if (list_) list_->removeObserver(this);
  list_ = list;
  if (list_) list_->addObserver(this);
  // Every line of the new list is shown at once, so none is pending.
  shown_ = list_ ? list_->count() : 0;
  pending_ = 0;
  endResetModel();
  emitCount();
  if (shown_ > 0) emit linesAppended();
}

void TextListModel::setUpdateInterval(int ms) {
  intervalMs_ = ms < 0 ? 0 : ms;
  // Switching to 0 announces anything already pending.
  if (intervalMs_ == 0) flush();
}

void TextListModel::flush() {
  timer_.stop();
  if (pending_ == 0) return;
  // Pending lines are always the rows shown_ to shown_+pending_-1, directly after the shown ones.
  beginInsertRows(QModelIndex(), shown_, shown_ + pending_ - 1);
  shown_ += pending_;
  pending_ = 0;
  endInsertRows();
  emitCount();
  emit linesAppended();
}

int TextListModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : shown_;
}

QVariant TextListModel::data(const QModelIndex &index, int role) const {
  // Rows past shown_ exist in the list but not yet in the view, so they are not served.
  if (!list_ || !index.isValid() || index.column() != 0 || index.row() >= shown_) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return list_->at(index.row());
}

void TextListModel::emitCount() {
  emit countChanged(list_ ? list_->count() : 0);
}

// The rows the view knows are always the list's first shown_ lines; the
// pending ones follow them. An insertion at or after shown_ only adds to the
// pending lines; one before it shifts shown rows and is announced at once.
void TextListModel::lineAboutToBeInserted(TextList &, int row) {
  if (row < shown_) beginInsertRows(QModelIndex(), row, row);
}

void TextListModel::lineInserted(TextList &, int row) {
  if (row < shown_) {
    ++shown_;
    endInsertRows();
    emitCount();
    return;
  }
  ++pending_;
  if (intervalMs_ == 0) {
    flush();
  } else if (!timer_.isActive()) {
    // A running timer is not restarted, so a steady stream of lines is still announced once per
    // interval rather than postponed.
    timer_.start(intervalMs_);
  }
}

void TextListModel::lineAboutToBeRemoved(TextList &, int row) {
  if (row < shown_) beginRemoveRows(QModelIndex(), row, row);
}

void TextListModel::lineRemoved(TextList &, int row) {
  if (row < shown_) {
    --shown_;
    endRemoveRows();
  } else if (pending_ > 0) {
    // A removal at or after shown_ takes away one of the pending lines.
    --pending_;
  }
  emitCount();
}

void TextListModel::lineChanged(TextList &, int row) {
  if (row < shown_) {
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed);
  }
}

void TextListModel::listAboutToBeCleared(TextList &) {
  // The timer stops because the pending lines vanish with the clear.
  timer_.stop();
  beginResetModel();
}

void TextListModel::listCleared(TextList &) {
  shown_ = 0;
  pending_ = 0;
  endResetModel();
  emitCount();
}

void TextListModel::listDestroyed(TextList &) {
  timer_.stop();
  beginResetModel();
  // removeObserver is not called here, because the list has already detached the model.
  list_ = nullptr;
  shown_ = 0;
  pending_ = 0;
  endResetModel();
  emitCount();
}

}  // namespace hvx
