#include "dialogs/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace hvx {
namespace {

QString applicationTitle() {
  QString title = QApplication::applicationName();
  return title.isEmpty() ? QStringLiteral("HVX_Utility") : title;
}

}  // namespace

void QtDialogs::message(const QString &text, const QString &caption, MessageIcon icon,
                        QWidget *owner) {
  QMessageBox box(owner);
  box.setWindowTitle(caption);
  box.setText(text);
  switch (icon) {
    case MessageIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MessageIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MessageIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

bool QtDialogs::askYesNo(const QString &text, const QString &caption, QWidget *owner) {
  QMessageBox box(owner);
  box.setWindowTitle(caption);
  box.setText(text);
  box.setIcon(QMessageBox::NoIcon);
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::openFileName(QWidget *owner, const QString &filter) {
  return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
}

QString QtDialogs::saveFileName(QWidget *owner, const QString &filter) {
  return QFileDialog::getSaveFileName(owner, QString(), QString(), filter);
}

void QtDialogs::applicationError(const QString &text) {
  QMessageBox box;
  box.setWindowTitle(applicationTitle());
  box.setText(text);
  box.setIcon(QMessageBox::Critical);
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

}  // namespace hvx
