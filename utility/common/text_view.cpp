/*
 * Builds a table view over a new TextListModel owned by the view, and ties a count box to a
 * model's line count.
 */
#include "common/text_view.h"

#include <QLineEdit>
#include <QTableView>

#include "common/widgets.h"
#include "model/line_view.h"
#include "model/text_list_model.h"

namespace hvx {

QTableView *makeLineView(QWidget *parent, const QString &name, const QRect &geometry,
                         TextListModel **model, bool followLastLine, const QFont &font) {
  auto *view = new QTableView(parent);
  view->setObjectName(name);
  view->setGeometry(geometry);
  view->setFont(font);
  auto *listModel = new TextListModel(view);
  LineViewOptions options;
  options.followLastLine = followLastLine;
  configureLineView(view, listModel, options);
  // model may be null when the caller needs no pointer to the model.
  if (model) *model = listModel;
  return view;
}

TextListModel *lineModel(const QTableView *view) {
  // Null when the view's model is not a TextListModel.
  return qobject_cast<TextListModel *>(view->model());
}

void bindCountDisplay(TextListModel *model, QLineEdit *display) {
  QObject::connect(model, &TextListModel::countChanged, display,
                   [display](int count) { display->setText(QString::number(count)); });
  // Set once now, since countChanged only reports later changes.
  display->setText(QString::number(model->rowCount()));
}

}  // namespace hvx
