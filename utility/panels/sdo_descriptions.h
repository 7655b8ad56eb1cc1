// The SDO page with a device description: the name, type and access of the
// entry in the Index/SubIndex fields, an index completed from a name typed
// or picked, and beside each line of the response list what it means. The
// lines themselves stay as they are: the meaning is drawn by the view.
#ifndef HVX_UTILITY_PANELS_SDO_DESCRIPTIONS_H
#define HVX_UTILITY_PANELS_SDO_DESCRIPTIONS_H

#include <QHash>
#include <QObject>
#include <QStyledItemDelegate>
#include <cstdint>
#include <utility>

#include "common/context.h"
#include "eds/description_library.h"

class QCompleter;
class QLabel;
class QLineEdit;
class QStringListModel;
class QTableView;

namespace hvx {

class SdoEntryFields : public QObject {
  Q_OBJECT
 public:
  // Adds the name field and the type label to the group, at `row`.
  SdoEntryFields(QWidget *group, const QRect &row, QLineEdit *index, QLineEdit *subIndex,
                 const Context &context);

  QLineEdit *nameField;  // "Edit_SDOName": the entry's name, or a name to look up
  QLabel *typeLabel;     // "Lbl_SDOType": data type and access

  // Shows the entry of the fields; mayRead lets the node's identity be read
  // when its description is not known yet.
  void refresh(bool mayRead);

 private:
  void pick(const QString &name);
  // Index or SubIndex changed: shown, and the identity read for a new entry.
  void entryEdited();

  QLineEdit *index_;
  QLineEdit *subIndex_;
  Context ctx_;
  QCompleter *completer_;
  QStringListModel *names_;
  QHash<QString, std::pair<std::uint16_t, std::uint8_t>> addresses_;
  const void *namesOf_ = nullptr;  // the description the names come from
  QString lastEntry_;              // "index/sub" last accepted by both fields
};

// Draws each response-list line's meaning beside it, in the link colour.
class SdoLineMeanings : public QStyledItemDelegate {
  Q_OBJECT
 public:
  SdoLineMeanings(QTableView *view, const Context &context);

  // The meaning drawn beside the row's line; empty when none.
  QString textFor(int row) const;

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;
  // The meaning also as the row's tool tip, for a line scrolled out of view.
  bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                 const QModelIndex &index) override;

 private:
  // Widens the column for the meanings (after the view fitted it to the lines).
  void fit();

  QTableView *view_;
  Context ctx_;
};

}  // namespace hvx

#endif
