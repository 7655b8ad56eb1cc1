// The one way the utility talks to the user in a modal box: messages, Yes/No
// questions, file choices and the application's error dialog. The program
// installs the Qt implementation (qt_dialogs.h); tests install a recorder
// that answers as scripted. Until one is installed, messages go to the log
// and questions are answered No (or Cancel). No widgets are needed to use it.
// User-interface thread only.
#ifndef HVX_UTILITY_DIALOGS_DIALOGS_H
#define HVX_UTILITY_DIALOGS_DIALOGS_H

#include <QString>

class QWidget;

namespace hvx {

enum class MessageIcon { None, Information, Warning };

// The answer to a question with two answers and Cancel.
enum class Choice { First, Second, Cancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A box with an OK button. owner may be null (no owner window).
  virtual void message(const QString &text, const QString &caption, MessageIcon icon,
                       QWidget *owner) = 0;
  // A Yes/No question; true for Yes.
  virtual bool askYesNo(const QString &text, const QString &caption, QWidget *owner) = 0;
  // A question with two answers and Cancel ("Replace", "Add", Cancel). The
  // answer texts may carry an "&" before their shortcut letter; Cancel is
  // the default (Enter) and the answer to Escape, so a question dismissed
  // without a thought does nothing. Without an override: Cancel.
  virtual Choice askChoice(const QString &text, const QString &caption, const QString &first,
                           const QString &second, QWidget *owner) {
    (void)text;
    (void)caption;
    (void)first;
    (void)second;
    (void)owner;
    return Choice::Cancel;
  }
  // File choice; an empty string when the user cancels. filter as "HVX Files (*.hvx)".
  virtual QString openFileName(QWidget *owner, const QString &filter) = 0;
  virtual QString saveFileName(QWidget *owner, const QString &filter) = 0;
  // The application's standard error dialog (exceptions, texts that do not convert).
  virtual void applicationError(const QString &text) = 0;
  // A box whose text is followed by an explanation in smaller print (what a
  // failure number means). Without an override the explanation is dropped.
  virtual void detailedMessage(const QString &text, const QString &detail, const QString &caption,
                               MessageIcon icon, QWidget *owner) {
    (void)detail;
    message(text, caption, icon, owner);
  }
  // The user interface is blocked in a library call from beginBusy() to the
  // matching endBusy(); pairs nest. Used through Busy below.
  virtual void beginBusy() {}
  virtual void endBusy() {}
};

// Marks a blocking stretch (a library call that may take long, a settings
// load) for its lifetime, so that the user sees the program is working.
class Busy {
 public:
  Busy();
  ~Busy();
  Busy(const Busy &) = delete;
  Busy &operator=(const Busy &) = delete;

 private:
  Dialogs &dialogs_;  // the one that was told, even if another is installed meanwhile
};

// The installed implementation.
Dialogs &dialogs();
// Installs d (not owned) and returns the previous one; null uninstalls.
Dialogs *setDialogs(Dialogs *d);

// Library failure: "<phrase>, error = <code>" in a plain box captioned "Error",
// with what the code means as the box's detail (error_meanings.h).
void showError(const QString &phrase, int code, QWidget *owner = nullptr);
// Plain box captioned "Error" with the text as given.
void showErrorText(const QString &text, QWidget *owner = nullptr);
// Box captioned "Warning" with the warning icon.
void showWarning(const QString &text, QWidget *owner = nullptr);

}  // namespace hvx

#endif
