/*
 * Prints the replay's dialogs and operation results as text: message boxes go to standard error
 * with error and warning captions counted, and each finished operation goes to the given stream
 * tagged with its settings-file line.
 */
#include "replay/console_replay.h"

namespace hvx {

void ConsoleDialogs::message(const QString &text, const QString &caption, MessageIcon, QWidget *) {
  // Only the exact captions Error and Warning raise the problem count; other captions are printed
  // but not counted.
  if (caption == QLatin1String("Error") || caption == QLatin1String("Warning")) ++problems_;
  std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
}

void ConsoleDialogs::detailedMessage(const QString &text, const QString &detail,
                                     const QString &caption, MessageIcon icon, QWidget *owner) {
  message(text, caption, icon, owner);
  // The detail follows on its own indented line and is left out when empty.
  if (!detail.isEmpty()) std::fprintf(stderr, "  %s\n", qUtf8Printable(detail));
}

bool ConsoleDialogs::askYesNo(const QString &text, const QString &caption, QWidget *) {
  std::fprintf(stderr, "%s: %s (answered No)\n", qUtf8Printable(caption), qUtf8Printable(text));
  return false;
}

Choice ConsoleDialogs::askChoice(const QString &text, const QString &caption, const QString &,
                                 const QString &, QWidget *) {
  std::fprintf(stderr, "%s: %s (answered Cancel)\n", qUtf8Printable(caption), qUtf8Printable(text));
  return Choice::Cancel;
}

QString ConsoleDialogs::openFileName(QWidget *, const QString &) {
  return {};
}
QString ConsoleDialogs::saveFileName(QWidget *, const QString &) {
  return {};
}

void ConsoleDialogs::applicationError(const QString &text) {
  ++problems_;
  std::fprintf(stderr, "Error: %s\n", qUtf8Printable(text));
}

void ConsoleReplay::done(const QString &what, OperationResult result) {
  // Any result other than Ok or Kept prints as FAIL; "ok" is padded to four letters so the names
  // line up.
  const char *word = result == OperationResult::Ok     ? "ok  "
                     : result == OperationResult::Kept ? "kept"
                                                       : "FAIL";
  std::fprintf(out_, "line %d: %s %s\n", line(), word, qUtf8Printable(what));
  std::fflush(out_);
}

}  // namespace hvx
