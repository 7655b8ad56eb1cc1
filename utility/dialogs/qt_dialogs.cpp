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

// A box opened in the middle of a busy stretch (a failure) waits for the
// user: the normal cursor while it is open.
class NormalCursorWhileOpen {
 public:
  explicit NormalCursorWhileOpen(bool busy) : busy_(busy) {
    if (busy_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~NormalCursorWhileOpen() {
    if (busy_) QApplication::restoreOverrideCursor();
  }
  NormalCursorWhileOpen(const NormalCursorWhileOpen &) = delete;
  NormalCursorWhileOpen &operator=(const NormalCursorWhileOpen &) = delete;

 private:
  bool busy_;
};

}  // namespace

void QtDialogs::message(const QString &text, const QString &caption, MessageIcon icon,
                        QWidget *owner) {
  detailedMessage(text, QString(), caption, icon, owner);
}

void QtDialogs::detailedMessage(const QString &text, const QString &detail, const QString &caption,
                                MessageIcon icon, QWidget *owner) {
  QMessageBox box(owner);
  box.setWindowTitle(caption);
  box.setText(text);
  box.setInformativeText(detail);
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
  const NormalCursorWhileOpen cursor(busyDepth_ > 0);
  box.exec();
}

bool QtDialogs::askYesNo(const QString &text, const QString &caption, QWidget *owner) {
  QMessageBox box(owner);
  box.setWindowTitle(caption);
  box.setText(text);
  box.setIcon(QMessageBox::NoIcon);
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  // Enter and Escape answer No, the answer that changes nothing: a key
  // pressed by habit must not start the action asked about.
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  const NormalCursorWhileOpen cursor(busyDepth_ > 0);
  return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::openFileName(QWidget *owner, const QString &filter) {
  const NormalCursorWhileOpen cursor(busyDepth_ > 0);
  return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
}

QString QtDialogs::saveFileName(QWidget *owner, const QString &filter) {
  const NormalCursorWhileOpen cursor(busyDepth_ > 0);
  return QFileDialog::getSaveFileName(owner, QString(), QString(), filter);
}

void QtDialogs::applicationError(const QString &text) {
  QMessageBox box;
  box.setWindowTitle(applicationTitle());
  box.setText(text);
  box.setIcon(QMessageBox::Critical);
  box.setStandardButtons(QMessageBox::Ok);
  const NormalCursorWhileOpen cursor(busyDepth_ > 0);
  box.exec();
}

void QtDialogs::beginBusy() {
  if (busyDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtDialogs::endBusy() {
  if (busyDepth_ > 0 && --busyDepth_ == 0) QApplication::restoreOverrideCursor();
}

}  // namespace hvx
