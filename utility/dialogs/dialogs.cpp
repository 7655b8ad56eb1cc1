/*
 * Keeps the process-wide Dialogs through which every message, question and file choice goes. The
 * standard error and warning boxes are built on top of it. dialogs() returns the installed
 * implementation, or a static LoggingDialogs while none is installed. Busy binds to whichever one
 * is current when it is built and pairs beginBusy with endBusy on it.
 */
#include "dialogs/dialogs.h"

#include <QtGlobal>

#include "dialogs/error_meanings.h"

namespace hvx {
namespace {

// Until a program installs its dialogs: messages go to the log, questions
// are answered No or Cancel and file choices cancelled, so nothing is done unasked.
class LoggingDialogs : public Dialogs {
 public:
  // Owner and icon are ignored; only caption and text reach the log.
  void message(const QString &text, const QString &caption, MessageIcon, QWidget *) override {
    qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
  }
  bool askYesNo(const QString &text, const QString &caption, QWidget *) override {
    qWarning("%s: %s (answered No)", qUtf8Printable(caption), qUtf8Printable(text));
    return false;
  }
  Choice askChoice(const QString &text, const QString &caption, const QString &, const QString &,
                   QWidget *) override {
    qWarning("%s: %s (answered Cancel)", qUtf8Printable(caption), qUtf8Printable(text));
    return Choice::Cancel;
  }
  // The empty string is the cancelled answer, so a caller opens or saves nothing.
  QString openFileName(QWidget *, const QString &) override { return {}; }
  QString saveFileName(QWidget *, const QString &) override { return {}; }
  void applicationError(const QString &text) override { qWarning("%s", qUtf8Printable(text)); }
  void detailedMessage(const QString &text, const QString &detail, const QString &caption,
                       MessageIcon, QWidget *) override {
    qWarning("%s: %s (%s)", qUtf8Printable(caption), qUtf8Printable(text), qUtf8Printable(detail));
  }
};

// Not owned; setDialogs replaces it without deleting anything and hands the old pointer back for
// restoring.
Dialogs *installed = nullptr;

}  // namespace

Dialogs &dialogs() {
  // A function-local static, built on first use, so dialogs() works before any install.
  static LoggingDialogs logging;
  return installed ? *installed : logging;
}

Dialogs *setDialogs(Dialogs *d) {
  Dialogs *previous = installed;
  installed = d;
  return previous;
}

Busy::Busy() : dialogs_(dialogs()) {
  dialogs_.beginBusy();
}

Busy::~Busy() {
  // The destructor also runs during unwinding, so an exception inside the busy stretch still ends
  // it.
  dialogs_.endBusy();
}

void showError(const QString &phrase, int code, QWidget *owner) {
  // showError("Write failed", 37) shows "Write failed, error = 37" with "37: the node did not
  // answer; ..." as the detail.
  dialogs().detailedMessage(phrase + QStringLiteral(", error = ") + QString::number(code),
                            errorMeaning(code), QStringLiteral("Error"), MessageIcon::None, owner);
}

void showErrorText(const QString &text, QWidget *owner) {
  dialogs().message(text, QStringLiteral("Error"), MessageIcon::None, owner);
}

void showWarning(const QString &text, QWidget *owner) {
  dialogs().message(text, QStringLiteral("Warning"), MessageIcon::Warning, owner);
}

}  // namespace hvx
