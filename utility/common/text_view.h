// The view that shows one node's, PDO's or board's message list: a line view
// over a TextListModel, in the fixed-pitch list font. The panel keeps the
// model and points it at the list of whatever is selected.
#ifndef HVX_UTILITY_COMMON_TEXT_VIEW_H
#define HVX_UTILITY_COMMON_TEXT_VIEW_H

#include <QFont>
#include <QRect>
#include <QString>

class QLineEdit;
class QTableView;
class QWidget;

namespace hvx {

class TextListModel;

// followLastLine: appended lines select the last line and scroll to it.
QTableView *makeLineView(QWidget *parent, const QString &name, const QRect &geometry,
                         TextListModel **model, bool followLastLine, const QFont &font);

// The model of a view made by makeLineView.
TextListModel *lineModel(const QTableView *view);

// Keeps display showing the line count of whatever list model shows.
void bindCountDisplay(TextListModel *model, QLineEdit *display);

}  // namespace hvx

#endif
