#include "dialogs/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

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

// The window a box stands over. A box without an owner goes over the
// modal window open now (the progress window of a settings load), else over
// the active window, so that it is never behind another of the program's
// windows and the window under it cannot take a click meant for it.
QWidget *boxParent(QWidget *owner) {
  if (owner) return owner;
  if (QWidget *modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

}  // namespace

void QtDialogs::message(const QString &text, const QString &caption, MessageIcon icon,
                        QWidget *owner) {
  detailedMessage(text, QString(), caption, icon, owner);
}

void QtDialogs::detailedMessage(const QString &text, const QString &detail, const QString &caption,
                                MessageIcon icon, QWidget *owner) {
  QMessageBox box(boxParent(owner));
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
  QMessageBox box(boxParent(owner));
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

Choice QtDialogs::askChoice(const QString &text, const QString &caption, const QString &first,
                            const QString &second, QWidget *owner) {
  QMessageBox box(boxParent(owner));
  box.setWindowTitle(caption);
  box.setText(text);
  box.setIcon(QMessageBox::Question);
  QPushButton *firstButton = box.addButton(first, QMessageBox::AcceptRole);
  QPushButton *secondButton = box.addButton(second, QMessageBox::DestructiveRole);
  QPushButton *cancelButton = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(cancelButton);
  box.setEscapeButton(cancelButton);
  const NormalCursorWhileOpen cursor(busyDepth_ > 0);
  box.exec();
  if (box.clickedButton() == firstButton) return Choice::First;
  if (box.clickedButton() == secondButton) return Choice::Second;
  return Choice::Cancel;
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
  QMessageBox box(boxParent(nullptr));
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
