// TextListModel: shows one TextList at a time to a view (one column, one row
// per line, Qt::DisplayRole = the line's text).
//
// Lines added at the end are announced in batches: the model collects them
// and tells the view at most once per update interval (default 50 ms, so at
// most 20 view updates a second however fast messages arrive). Every other
// change (an insertion inside the shown rows, a removal, a replacement, a
// clear) is announced at once. flush() announces pending lines immediately.
//
// The model detaches by itself when its list is destroyed, and detaches from
// its list when the model is destroyed.
//
// Thread contract: user-interface thread only (like the lists).
#ifndef HVX_UTILITY_MODEL_TEXT_LIST_MODEL_H
#define HVX_UTILITY_MODEL_TEXT_LIST_MODEL_H

#include <QAbstractListModel>
#include <QTimer>

#include "model/text_list.h"

namespace hvx {

class TextListModel : public QAbstractListModel, private TextListObserver {
  Q_OBJECT

 public:
  explicit TextListModel(QObject *parent = nullptr);
  ~TextListModel() override;

  // Shows `list` (nullptr shows nothing). The view is reset; countChanged()
  // and linesAppended() follow.
  void setList(TextList *list);
  TextList *list() const { return list_; }

  // Milliseconds between two announcements of appended lines; 0 announces
  // every line as it comes.
  void setUpdateInterval(int ms);
  int updateInterval() const { return intervalMs_; }

  // Announces the lines appended since the last announcement now.
  void flush();
  // Lines appended to the list and not yet announced to the view.
  int pendingLines() const { return pending_; }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

 signals:
  // The shown list's line count after an announced change (0 when no list
  // is shown). Count displays bind to this.
  void countChanged(int count);
  // Lines were announced at the end of the list: a view following the list
  // selects its last line and scrolls to it.
  void linesAppended();

 private:
  void lineAboutToBeInserted(TextList &list, int row) override;
  void lineInserted(TextList &list, int row) override;
  void lineAboutToBeRemoved(TextList &list, int row) override;
  void lineRemoved(TextList &list, int row) override;
  void lineChanged(TextList &list, int row) override;
  void listAboutToBeCleared(TextList &list) override;
  void listCleared(TextList &list) override;
  void listDestroyed(TextList &list) override;

  void emitCount();

  TextList *list_ = nullptr;
  int shown_ = 0;    // rows the view knows about: the list's first shown_ lines
  int pending_ = 0;  // lines after those, not yet announced
  int intervalMs_ = 50;
  QTimer timer_;
};

}  // namespace hvx

#endif
