/*
 * Adds two aids to the SDO page that use a node's device description. SdoEntryFields watches the
 * Index and SubIndex edits, the selection and description changes, and each time asks
 * DescriptionOperations about the selected node. With the answer it fills a name completer, a name
 * field and a type label. Picking a name writes its address into the two edits, whose change calls
 * refresh again. SdoLineMeanings is the response view's item delegate: it gets each row's meaning
 * from describeLine, using the row above as well, paints it after the line, offers it as a tooltip
 * and widens column 0 so it fits.
 */
#include "panels/sdo_descriptions.h"

#include <QAbstractItemModel>
#include <QCompleter>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStringListModel>
#include <QTableView>
#include <QToolTip>
#include <algorithm>

#include "commissioning/commissioning.h"
#include "commissioning/description_operations.h"
#include "formatters/sdo_lines.h"
#include "model/selection.h"

namespace hvx {

namespace {

// Space between a line and its meaning.
const QString kGap = QStringLiteral("   ");

}  // namespace

SdoEntryFields::SdoEntryFields(QWidget *group, const QRect &row, QLineEdit *index,
                               QLineEdit *subIndex, const Context &context)
    : QObject(group), index_(index), subIndex_(subIndex), ctx_(context) {
  nameField = new QLineEdit(group);
  nameField->setObjectName(QStringLiteral("Edit_SDOName"));
  // The row is split five-eighths name field and three-eighths type label, less a 4-pixel gap; a
  // row 313 wide at x 8 gives a name field 195 wide and a label at x 207, 113 wide.
  nameField->setGeometry(row.x(), row.y(), row.width() * 5 / 8, row.height());
  nameField->setToolTip(QStringLiteral("Object name: type or pick one to fill Index and SubIndex"));
  typeLabel = new QLabel(group);
  typeLabel->setObjectName(QStringLiteral("Lbl_SDOType"));
  typeLabel->setGeometry(row.x() + row.width() * 5 / 8 + 4, row.y(), row.width() * 3 / 8 - 4,
                         row.height());

  names_ = new QStringListModel(this);
  completer_ = new QCompleter(names_, this);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  // Case-insensitive contains-matching offers every name that holds the typed text anywhere, in
  // any case.
  completer_->setFilterMode(Qt::MatchContains);
  nameField->setCompleter(completer_);
  connect(completer_, qOverload<const QString &>(&QCompleter::activated), this,
          &SdoEntryFields::pick);
  // Return looks up whatever is typed, so a full name works without choosing it from the popup.
  connect(nameField, &QLineEdit::returnPressed, this, [this] { pick(nameField->text()); });
  connect(index_, &QLineEdit::textChanged, this, &SdoEntryFields::entryEdited);
  connect(subIndex_, &QLineEdit::textChanged, this, &SdoEntryFields::entryEdited);
  // Selection and description changes only refresh from what is known; they never ask for the
  // node's identity to be read.
  connect(&ctx_.selection, &Selection::changed, this, [this] { refresh(false); });
  connect(&ctx_.commissioning.descriptions(), &NodeDescriptions::changed, this,
          [this] { refresh(false); });
  refresh(false);
}

void SdoEntryFields::entryEdited() {
  // Only a new entry is worth asking the node for its identity: a refused
  // character, and the last accepted text the field's filter then puts back,
  // are not.
  const QString entry = index_->text() + QLatin1Char('/') + subIndex_->text();
  const bool accepted = sdo::isAcceptedText(index_->text(), sdo::HexInput::Digits) &&
                        sdo::isAcceptedText(subIndex_->text(), sdo::HexInput::Digits);
  // For example, Index "1018" and SubIndex "01" give "1018/01"; the text the filter restores
  // yields the same entry as before, so it is not fresh and triggers no read.
  const bool fresh = accepted && entry != lastEntry_;
  // lastEntry_ only changes on text that both fields accept, so a refused character never counts
  // as an entry.
  if (accepted) lastEntry_ = entry;
  refresh(fresh);
}

void SdoEntryFields::refresh(bool mayRead) {
  const int board = ctx_.selection.board();
  const int node = ctx_.selection.node();
  DescriptionOperations ops(ctx_.commissioning);
  // Only a typed index is worth asking the node for its identity.
  const bool typed = !index_->text().isEmpty();
  // Only with mayRead and a typed index may forNode read the identity; in every other case just
  // the description already known is used, which may be none.
  const DescriptionPtr d = mayRead && typed ? ops.forNode(board, node) : ops.known(board, node);

  // The name list is rebuilt only when the description changes, compared by the object's address,
  // so refreshing on each keystroke does not redo it.
  if (d.get() != namesOf_) {
    namesOf_ = d.get();
    addresses_.clear();
    QStringList names;
    for (const DescriptionOperations::Named &n : ops.entries(board, node)) {
      // A duplicate name keeps its first address and appears once in the completer.
      if (addresses_.contains(n.name)) continue;
      addresses_.insert(n.name, {n.index, n.subIndex});
      names << n.name;
    }
    names_->setStringList(names);
  }
  nameField->setEnabled(d != nullptr);
  nameField->setPlaceholderText(d ? QStringLiteral("not described")
                                  : QStringLiteral("no device description"));
  if (!d || !typed) {
    // A focused name field is left alone, so a refresh does not wipe a name the user is typing.
    if (!nameField->hasFocus()) nameField->clear();
    typeLabel->clear();
    return;
  }
  // An empty or unparsable text reads as 0 through toUInt, so an empty SubIndex looks up subindex
  // 0.
  const auto index = static_cast<std::uint16_t>(index_->text().toUInt(nullptr, 16));
  const auto sub = static_cast<std::uint8_t>(subIndex_->text().toUInt(nullptr, 16));
  if (!nameField->hasFocus()) {
    nameField->setText(ops.entryName(board, node, index, sub));
    nameField->setCursorPosition(0);
  }
  typeLabel->setText(ops.entryType(board, node, index, sub));
}

void SdoEntryFields::pick(const QString &name) {
  // An exact match is tried first; otherwise the loop keeps the last case-insensitive match it
  // meets, in the hash's iteration order.
  auto it = addresses_.constFind(name);
  if (it == addresses_.constEnd()) {
    // A name typed whole: found whatever its case.
    for (auto a = addresses_.constBegin(); a != addresses_.constEnd(); ++a) {
      if (a.key().compare(name, Qt::CaseInsensitive) == 0) it = a;
    }
  }
  if (it == addresses_.constEnd()) return;
  // For example, index 0x1018 and subindex 1 are written as "1018" and "01", zero-padded and in
  // upper case.
  index_->setText(QStringLiteral("%1").arg(it->first, 4, 16, QLatin1Char('0')).toUpper());
  subIndex_->setText(QStringLiteral("%1").arg(it->second, 2, 16, QLatin1Char('0')).toUpper());
  // The field shows the name as stored, which gives it the description's spelling and case.
  nameField->setText(it.key());
  nameField->setCursorPosition(0);
}

SdoLineMeanings::SdoLineMeanings(QTableView *view, const Context &context)
    : QStyledItemDelegate(view), view_(view), ctx_(context) {
  setObjectName(view->objectName() + QStringLiteral("_Meanings"));
  view->setItemDelegate(this);
  // Connected after the view's own fitting, so this widening comes last.
  QAbstractItemModel *model = view->model();
  // Every change of the model refits column 0, because any new, removed or changed line can alter
  // the widest meaning.
  connect(model, &QAbstractItemModel::modelReset, this, &SdoLineMeanings::fit);
  connect(model, &QAbstractItemModel::rowsInserted, this, &SdoLineMeanings::fit);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &SdoLineMeanings::fit);
  connect(model, &QAbstractItemModel::dataChanged, this, &SdoLineMeanings::fit);
  // A change of description can change meanings while the lines stay the same, so the view is also
  // repainted.
  connect(&ctx_.commissioning.descriptions(), &NodeDescriptions::changed, this, [this] {
    fit();
    view_->viewport()->update();
  });
}

QString SdoLineMeanings::textFor(int row) const {
  const QAbstractItemModel *model = view_->model();
  // With no model or a row out of range the meaning is empty, and paint and helpEvent then fall
  // back to the plain line.
  if (!model || row < 0 || row >= model->rowCount()) return {};
  const QString line = model->index(row, 0).data().toString();
  // The line above is passed along, and the first row gets an empty one; describeLine may need it
  // to explain a line.
  const QString previous = row > 0 ? model->index(row - 1, 0).data().toString() : QString();
  return DescriptionOperations(ctx_.commissioning)
      .describeLine(ctx_.selection.board(), ctx_.selection.node(), line, previous);
}

void SdoLineMeanings::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const QString meaning = textFor(index.row());
  if (meaning.isEmpty()) return;
  const QFontMetrics metrics(option.font);
  // The meaning starts 3 pixels in, after the width of the line plus the three-space gap, which is
  // the same spacing fit allows for.
  const int x = option.rect.left() + 3 + metrics.horizontalAdvance(index.data().toString() + kGap);
  painter->save();
  const bool selected = option.state & QStyle::State_Selected;
  painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Link));
  painter->setFont(option.font);
  painter->drawText(QRect(x, option.rect.top(), option.rect.right() - x, option.rect.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, meaning);
  painter->restore();
}

bool SdoLineMeanings::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                const QStyleOptionViewItem &option, const QModelIndex &index) {
  const QString meaning = textFor(index.row());
  // Other help events, and rows without a meaning, get the default handling.
  if (event->type() != QEvent::ToolTip || meaning.isEmpty())
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  QToolTip::showText(event->globalPos(), meaning, view);
  return true;
}

void SdoLineMeanings::fit() {
  const QAbstractItemModel *model = view_->model();
  if (!model) return;
  const QFontMetrics metrics(view_->font());
  int widest = 0;
  for (int row = 0; row < model->rowCount(); ++row) {
    const QString meaning = textFor(row);
    if (meaning.isEmpty()) continue;
    const QString line = model->index(row, 0).data().toString();
    // A further 12 pixels is added beyond the line, gap and meaning as padding.
    widest = std::max(widest, metrics.horizontalAdvance(line + kGap + meaning) + 12);
  }
  // The column is only ever widened here, never narrowed below the width the view fitted to the
  // lines.
  if (widest > view_->columnWidth(0)) view_->setColumnWidth(0, widest);
}

}  // namespace hvx
