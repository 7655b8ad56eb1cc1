// The application object: an exception that leaves an event handler is shown
// through the application's error dialog and the message loop goes on.
#ifndef HVX_UTILITY_APP_HVX_APPLICATION_H
#define HVX_UTILITY_APP_HVX_APPLICATION_H

#include <QApplication>
#include <functional>

namespace hvx {

class HvxApplication : public QApplication {
 public:
  HvxApplication(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;
};

// Runs a handler and shows any exception it raises through the error dialog.
// Handlers that convert typed text run through this, so the exception never
// unwinds through Qt's own event delivery (which is not exception-safe); the
// application object's catch stays as the last resort.
void runHandler(const std::function<void()> &handler);

// Shows the exception being handled through the error dialog. Call only
// inside a catch block. Any exception that is not a std::exception is shown
// with an empty message.
void showCurrentException();

}  // namespace hvx

#endif
