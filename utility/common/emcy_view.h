// What the EMCY lists show beside the received lines: each line's meaning
// after its text with a swatch in its class colour, the full meaning as the
// line's tooltip, and a detail line under the list for the selected line.
// The lines themselves stay as received.
#ifndef HVX_UTILITY_COMMON_EMCY_VIEW_H
#define HVX_UTILITY_COMMON_EMCY_VIEW_H

#include <QColor>
#include <QRect>
#include <QStyledItemDelegate>

#include "formatters/emcy_meaning.h"

class QLabel;
class QListWidget;
class QTableView;

namespace hvx {

// Colour of an error code class (readable on a white list).
QColor emcyClassColor(EmcyClass kind);

// Draws the meaning of an EMCY line beside it and gives its tooltip; lines
// that are no EMCY lines are drawn as they are.
class EmcyLineDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                 const QModelIndex &index) override;

  // The meaning drawn beside the line at `index` (empty for other lines).
  static QString meaningOf(const QModelIndex &index);
  // Pixels the meaning takes beside a line at most, in font f.
  static int meaningWidth(const QFont &f);
};

// The detail line under an EMCY list: empty until a line is selected.
QLabel *makeEmcyDetail(QWidget *parent, const QString &name, const QRect &geometry);
// Shows the meaning of `line` in `detail` (empty when it is no EMCY line).
void showEmcyDetail(QLabel *detail, const QString &line);

// Gives a board's EMCY line view the meanings: the delegate, and a column
// wide enough for the meaning beside the widest line.
void decorateEmcyLineView(QTableView *view);
// The same for the node's list.
void decorateEmcyList(QListWidget *list);

}  // namespace hvx

#endif
