/*
 * Adds decoded meanings to EMCY lines. Each function parses a line's display text with
 * parseEmcyLineData and decodes it with decodeEmcy only when that succeeds. The meaning's class
 * colour, summary and detail drive the painted swatch and text, the tooltip and the detail label.
 * paint and sizeHint step through the same widths, and decorateEmcyLineView widens a table's
 * column by meaningWidth whenever its model changes.
 */
#include "common/emcy_view.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

#include "common/widgets.h"
#include "model/text_list_model.h"

namespace hvx {

namespace {

// The longest meaning there is: sets how far the board list scrolls.
const QString kLongestMeaning =
    QStringLiteral("DAM MPDO not processed, destination object not available");

// Space between a line and its meaning, and between the swatch and the text.
constexpr int kGapChars = 2;
constexpr int kSwatchGap = 4;

// At least 4 px; with an ascent of 13 the swatch is 11 px square.
int swatchSize(const QFontMetrics &metrics) {
  return std::max(4, metrics.ascent() - 2);
}

// The same text indent as ColumnHeadings::columnX uses; 3 px without a widget or style.
int textMargin(const QWidget *widget) {
  const QStyle *style = widget ? widget->style() : nullptr;
  return style ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1 : 3;
}

}  // namespace

QColor emcyClassColor(EmcyClass kind) {
  switch (kind) {
    case EmcyClass::NoError:
      return QColor(0x2E, 0x7D, 0x32);
    case EmcyClass::Generic:
      return QColor(0xC6, 0x28, 0x28);
    case EmcyClass::Current:
      return QColor(0xEF, 0x6C, 0x00);
    case EmcyClass::Voltage:
      return QColor(0xB2, 0x87, 0x04);
    case EmcyClass::Temperature:
      return QColor(0xD8, 0x43, 0x15);
    case EmcyClass::Hardware:
      return QColor(0x6A, 0x1B, 0x9A);
    case EmcyClass::Software:
      return QColor(0x45, 0x27, 0xA0);
    case EmcyClass::Modules:
      return QColor(0x00, 0x83, 0x8F);
    case EmcyClass::Monitoring:
      return QColor(0x15, 0x65, 0xC0);
    case EmcyClass::External:
      return QColor(0x5D, 0x40, 0x37);
    case EmcyClass::Additional:
      return QColor(0x45, 0x5A, 0x64);
    case EmcyClass::DeviceSpecific:
      return QColor(0xAD, 0x14, 0x57);
    case EmcyClass::Unknown:
      // Unknown, like any value outside these cases, falls through to the grey below.
      break;
  }
  return QColor(0x61, 0x61, 0x61);
}

void EmcyLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
  const QString line = index.data(Qt::DisplayRole).toString();
  const auto data = parseEmcyLineData(line);
  if (!data) {
    // Lines that do not parse are painted as the base delegate would, with no meaning.
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const EmcyMeaning meaning = decodeEmcy(*data);
  const QColor colour = emcyClassColor(meaning.kind);
  // The line in its class colour, so the class shows without scrolling.
  QStyleOptionViewItem lineOption(option);
  // Only the text colour changes; the rest of the option is passed on unchanged.
  lineOption.palette.setColor(QPalette::Text, colour);
  QStyledItemDelegate::paint(painter, lineOption, index);

  const QFontMetrics metrics(option.font);
  const QRect &cell = option.rect;
  // The meaning starts after the margin, the line's own width and two spaces, so it follows each
  // line's text rather than a fixed column.
  int x = cell.left() + textMargin(option.widget) + metrics.horizontalAdvance(line) +
          metrics.horizontalAdvance(QString(kGapChars, QLatin1Char(' ')));
  const int swatch = swatchSize(metrics);
  painter->save();
  // Centred vertically: a 20 px cell and an 11 px swatch put its top 4 px below the cell's top,
  // because 9 / 2 rounds down.
  painter->fillRect(QRect(x, cell.top() + (cell.height() - swatch) / 2, swatch, swatch), colour);
  x += swatch + kSwatchGap;
  const bool selected = option.state & QStyle::State_Selected;
  painter->setFont(option.font);
  // On a selected row the summary takes the highlighted-text colour so it stays readable on the
  // highlight.
  painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : colour);
  painter->drawText(QRect(x, cell.top(), cell.right() - x, cell.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, meaning.summary());
  painter->restore();
}

QSize EmcyLineDelegate::sizeHint(const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  const auto data = parseEmcyLineData(index.data(Qt::DisplayRole).toString());
  if (!data) return size;
  const QFontMetrics metrics(option.font);
  // The added width follows paint's steps: gap, swatch, swatch gap, then the summary.
  size.rwidth() += metrics.horizontalAdvance(QString(kGapChars, QLatin1Char(' '))) +
                   swatchSize(metrics) + kSwatchGap +
                   metrics.horizontalAdvance(decodeEmcy(*data).summary());
  return size;
}

bool EmcyLineDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                 const QStyleOptionViewItem &option, const QModelIndex &index) {
  if (event && event->type() == QEvent::ToolTip) {
    const auto data = parseEmcyLineData(index.data(Qt::DisplayRole).toString());
    if (data) {
      // Returning true marks the tooltip as handled; other events and non-EMCY lines go to the
      // base delegate.
      QToolTip::showText(event->globalPos(), decodeEmcy(*data).detail(), view);
      return true;
    }
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QString EmcyLineDelegate::meaningOf(const QModelIndex &index) {
  const auto data = parseEmcyLineData(index.data(Qt::DisplayRole).toString());
  return data ? decodeEmcy(*data).summary() : QString();
}

int EmcyLineDelegate::meaningWidth(const QFont &f) {
  const QFontMetrics metrics(f);
  // Uses the longest meaning rather than any shown one, plus 4 px slack, so the width is the same
  // whatever lines are listed.
  return metrics.horizontalAdvance(QString(kGapChars, QLatin1Char(' '))) + swatchSize(metrics) +
         kSwatchGap + metrics.horizontalAdvance(kLongestMeaning) + 4;
}

QLabel *makeEmcyDetail(QWidget *parent, const QString &name, const QRect &geometry) {
  auto *label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setFont(wideListFont());
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Plain text, so the decoded detail is never read as markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

void showEmcyDetail(QLabel *detail, const QString &line) {
  const auto data = parseEmcyLineData(line);
  if (!data) {
    detail->clear();
    detail->setToolTip({});
    return;
  }
  const EmcyMeaning meaning = decodeEmcy(*data);
  QPalette palette = detail->palette();
  palette.setColor(QPalette::WindowText, emcyClassColor(meaning.kind));
  detail->setPalette(palette);
  detail->setText(meaning.detail());
  // A long register list may wrap past the last line: the tooltip has it all.
  detail->setToolTip(meaning.detail());
}

void decorateEmcyLineView(QTableView *view) {
  // The delegate is parented to the view and is deleted with it.
  view->setItemDelegate(new EmcyLineDelegate(view));
  QAbstractItemModel *model = view->model();
  if (!model) return;
  // Runs after the view's own column fitting (connected earlier) and widens
  // the column by the meaning's width while there are lines.
  auto widen = [view, model] {
    if (model->rowCount() == 0) return;
    const int fitted = view->columnWidth(0);
    // A fitted width of 300 and a meaning width of 420 give 720. Nothing changes while the list is
    // empty.
    view->setColumnWidth(0, fitted + EmcyLineDelegate::meaningWidth(view->font()));
  };
  // Qt runs slots in connection order, which is what puts this after the view's own fitting.
  QObject::connect(model, &QAbstractItemModel::modelReset, view, widen);
  QObject::connect(model, &QAbstractItemModel::rowsInserted, view, widen);
  QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, widen);
  QObject::connect(model, &QAbstractItemModel::dataChanged, view, widen);
  widen();
}

void decorateEmcyList(QListWidget *list) {
  // Only the delegate is set; the list's width is left as it is.
  list->setItemDelegate(new EmcyLineDelegate(list));
}

}  // namespace hvx
