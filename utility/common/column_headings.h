// Headings above a message list, each over its character column of the
// list's fixed-pitch lines. The strip sits just above the list and follows
// it when the list moves, grows or scrolls sideways, so a heading stays over
// its column at any window size.
#ifndef HVX_UTILITY_COMMON_COLUMN_HEADINGS_H
#define HVX_UTILITY_COMMON_COLUMN_HEADINGS_H

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QTableView;

namespace hvx {

class ColumnHeadings : public QWidget {
 public:
  // headings: text and character column of each heading.
  ColumnHeadings(QTableView *view, const QList<QPair<QString, int>> &headings);

  // Where heading i starts, in the strip's coordinates.
  int headingX(int i) const;
  // Where character column `column` of the list's lines starts, in the list's coordinates.
  static int columnX(const QTableView *view, int column);

  static constexpr int kHeight = 16;

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void follow();

  QTableView *view_;
  QList<QPair<QString, int>> headings_;
};

}  // namespace hvx

#endif
