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

// Message boxes as lines on standard error; questions are answered No and
// file choices cancelled (the replay asks nothing).
class ConsoleDialogs : public Dialogs {
 public:
  void message(const QString &text, const QString &caption, MessageIcon icon,
               QWidget *owner) override;
  bool askYesNo(const QString &text, const QString &caption, QWidget *owner) override;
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

// A board section for a board that is not there counts as failed: what
// the file would set up on it did not happen.
class ConsoleReplay : public SettingsReplay {
 public:
  ConsoleReplay(Commissioning &c, std::FILE *out) : SettingsReplay(c), out_(out) {}

 protected:
  void lineTaken(int line) override { line_ = line; }
  void boardAbsent(int board) override;
  void done(const QString &what, bool ok) override;

 private:
  std::FILE *out_;
  int line_ = 0;
};

}  // namespace hvx

#endif
