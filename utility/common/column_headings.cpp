#include "common/column_headings.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace hvx {

ColumnHeadings::ColumnHeadings(QTableView *view, const QList<QPair<QString, int>> &headings)
    : QWidget(view->parentWidget()), view_(view), headings_(headings) {
  setObjectName(view->objectName() + QStringLiteral("_Headings"));
  // Placed by the list it belongs to, never by a layout of its parent.
  setProperty("hvxPlacedByOwner", true);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  view->installEventFilter(this);
  connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
          qOverload<>(&QWidget::update));
  follow();
}

int ColumnHeadings::columnX(const QTableView *view, int column) {
  // The cell's text starts after the frame, the horizontal scroll and the
  // item's text margin; every character of the list's font is as wide as '0'.
  const int textMargin =
      view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  const double advance = QFontMetricsF(view->font()).horizontalAdvance(QLatin1Char('0'));
  return view->frameWidth() + view->columnViewportPosition(0) + textMargin +
         static_cast<int>(column * advance + 0.5);
}

int ColumnHeadings::headingX(int i) const {
  return view_->x() + columnX(view_, headings_.at(i).second) - x();
}

void ColumnHeadings::follow() {
  setGeometry(view_->x(), view_->y() - kHeight, view_->width(), kHeight);
  update();
}

bool ColumnHeadings::eventFilter(QObject *watched, QEvent *event) {
  if (watched == view_) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) follow();
    if (event->type() == QEvent::ShowToParent) show();
    if (event->type() == QEvent::HideToParent) hide();
  }
  return QWidget::eventFilter(watched, event);
}

void ColumnHeadings::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  const int baseline = kHeight - 4;
  for (int i = 0; i < headings_.size(); ++i)
    painter.drawText(headingX(i), baseline, headings_.at(i).first);
}

}  // namespace hvx
