/*
 * Implements the test dialog seam. The constructor installs this object through setDialogs and
 * keeps the one it replaced, and the destructor puts that one back, so nested instances restore
 * correctly only when destroyed in reverse order. Every box and question is appended to a public
 * vector, and answers are taken front-first from the scripted deques.
 */
#include "support/recording_dialogs.h"

using namespace hvx;

RecordingDialogs::RecordingDialogs() : previous_(setDialogs(this)) {}

RecordingDialogs::~RecordingDialogs() {
  setDialogs(previous_);
}

void RecordingDialogs::message(const QString &text, const QString &caption, MessageIcon icon,
                               QWidget *) {
  messages.push_back({text, caption, icon, QString()});
}

void RecordingDialogs::detailedMessage(const QString &text, const QString &detail,
                                       const QString &caption, MessageIcon icon, QWidget *) {
  messages.push_back({text, caption, icon, detail});
}

void RecordingDialogs::beginBusy() {
  // busyDepth goes down again at endBusy while busyCount only grows, so a test can tell the
  // nesting depth apart from the number of stretches begun.
  ++busyDepth;
  ++busyCount;
  if (onBusy) onBusy(true);
}

void RecordingDialogs::endBusy() {
  --busyDepth;
  if (onBusy) onBusy(false);
}

bool RecordingDialogs::askYesNo(const QString &text, const QString &caption, QWidget *) {
  questions.push_back({text, caption, MessageIcon::None, QString()});
  if (answers.empty()) return true;
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

Choice RecordingDialogs::askChoice(const QString &text, const QString &caption,
                                   const QString &first, const QString &second, QWidget *) {
  // Both answer texts are stored in the detail field, joined by '|'.
  choiceQuestions.push_back({text, caption, MessageIcon::None, first + QLatin1Char('|') + second});
  if (choices.empty()) return Choice::Cancel;
  const Choice answer = choices.front();
  choices.pop_front();
  return answer;
}

QString RecordingDialogs::openFileName(QWidget *, const QString &filter) {
  fileFilters << filter;
  if (fileAnswers.empty()) return {};
  const QString answer = fileAnswers.front();
  fileAnswers.pop_front();
  return answer;
}

// Save dialogs share the open dialogs' answer queue and filter record, so one script serves both
// kinds.
QString RecordingDialogs::saveFileName(QWidget *owner, const QString &filter) {
  return openFileName(owner, filter);
}

void RecordingDialogs::applicationError(const QString &text) {
  applicationErrors << text;
}

QStringList RecordingDialogs::texts() const {
  QStringList result;
  for (const Shown &m : messages)
    result << m.text;
  return result;
}
