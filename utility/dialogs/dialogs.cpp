#include "dialogs/dialogs.h"

#include "dialogs/qt_dialogs.h"

namespace hvx {
namespace {
Dialogs *installed = nullptr;
}  // namespace

Dialogs &dialogs() {
  static QtDialogs qtDialogs;
  return installed ? *installed : qtDialogs;
}

Dialogs *setDialogs(Dialogs *d) {
  Dialogs *previous = installed;
  installed = d;
  return previous;
}

void showError(const QString &phrase, int code, QWidget *owner) {
  dialogs().message(phrase + QStringLiteral(", error = ") + QString::number(code),
                    QStringLiteral("Error"), MessageIcon::None, owner);
}

void showErrorText(const QString &text, QWidget *owner) {
  dialogs().message(text, QStringLiteral("Error"), MessageIcon::None, owner);
}

void showWarning(const QString &text, QWidget *owner) {
  dialogs().message(text, QStringLiteral("Warning"), MessageIcon::Warning, owner);
}

}  // namespace hvx
