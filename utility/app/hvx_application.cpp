/*
 * Sets up the Qt application object and routes exceptions escaping event handlers into the error
 * dialog.
 */
#include "app/hvx_application.h"

#include <exception>

#include "common/widgets.h"
#include "dialogs/dialogs.h"
#include "dialogs/qt_dialogs.h"

namespace hvx {

HvxApplication::HvxApplication(int &argc, char **argv) : QApplication(argc, argv) {
  setOrganizationName(QStringLiteral("HVX"));
  setApplicationName(QStringLiteral("HVX_Utility"));
  // The installed hvx-utility.desktop: desktops take the window's icon from it.
  setDesktopFileName(QStringLiteral("hvx-utility"));
  setFont(uiFont());
  // The object is static, so it outlives the constructor and stays registered for the whole run.
  static QtDialogs qtDialogs;
  setDialogs(&qtDialogs);
}

bool HvxApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    showCurrentException();
  }
  // This is reached only after an exception, and the event then counts as not handled.
  return false;
}

void runHandler(const std::function<void()> &handler) {
  try {
    handler();
  } catch (...) {
    showCurrentException();
  }
}

void showCurrentException() {
  try {
    // Rethrows the active exception so its type can be matched; outside a catch block this rethrow
    // calls std::terminate.
    throw;
  } catch (const std::exception &e) {
    dialogs().applicationError(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    dialogs().applicationError(QString());
  }
}

}  // namespace hvx
