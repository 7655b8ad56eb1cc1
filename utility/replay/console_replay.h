// The replay program's view of a load: every operation printed with the
// settings file's line it came from, every message box printed instead of
// shown, and a count of what failed.
//
// Thread contract: the program's one thread.
#ifndef HVX_UTILITY_REPLAY_CONSOLE_REPLAY_H
#define HVX_UTILITY_REPLAY_CONSOLE_REPLAY_H

#include <cstdio>

#include "commissioning/settings_file_operations.h"
#include "dialogs/dialogs.h"

namespace hvx {

// Message boxes as lines on standard error; questions are answered No or
// Cancel and file choices cancelled (the replay asks nothing).
class ConsoleDialogs : public Dialogs {
 public:
  void message(const QString &text, const QString &caption, MessageIcon icon,
               QWidget *owner) override;
  bool askYesNo(const QString &text, const QString &caption, QWidget *owner) override;
  Choice askChoice(const QString &text, const QString &caption, const QString &first,
                   const QString &second, QWidget *owner) override;
  QString openFileName(QWidget *owner, const QString &filter) override;
  QString saveFileName(QWidget *owner, const QString &filter) override;
  void applicationError(const QString &text) override;
  void detailedMessage(const QString &text, const QString &detail, const QString &caption,
                       MessageIcon icon, QWidget *owner) override;

  // Error and warning boxes so far.
  int problems() const { return problems_; }

 private:
  int problems_ = 0;
};

// Every operation as one line: "line <n>: ok|kept|FAIL <what>".
class ConsoleReplay : public SettingsReplay {
 public:
  ConsoleReplay(Commissioning &c, std::FILE *out) : SettingsReplay(c), out_(out) {}

 protected:
  void done(const QString &what, OperationResult result) override;

 private:
  std::FILE *out_;
};

}  // namespace hvx

#endif
