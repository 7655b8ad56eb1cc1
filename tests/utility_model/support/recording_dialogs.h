// A dialog seam for tests: records every box and answers Yes/No questions
// from a script (Yes when the script is empty) and three-way questions from
// another (Cancel, the safe answer, when it is empty). No widgets.
#ifndef HVX_TESTS_UTILITY_SUPPORT_RECORDING_DIALOGS_H
#define HVX_TESTS_UTILITY_SUPPORT_RECORDING_DIALOGS_H

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "dialogs/dialogs.h"

class RecordingDialogs : public hvx::Dialogs {
 public:
  struct Shown {
    QString text;
    QString caption;
    hvx::MessageIcon icon = hvx::MessageIcon::None;
    QString detail;  // empty for a box without one
  };

  // Installs itself for its lifetime.
  RecordingDialogs();
  ~RecordingDialogs() override;

  void message(const QString &text, const QString &caption, hvx::MessageIcon icon,
               QWidget *owner) override;
  bool askYesNo(const QString &text, const QString &caption, QWidget *owner) override;
  hvx::Choice askChoice(const QString &text, const QString &caption, const QString &first,
                        const QString &second, QWidget *owner) override;
  QString openFileName(QWidget *owner, const QString &filter) override;
  QString saveFileName(QWidget *owner, const QString &filter) override;
  void applicationError(const QString &text) override;
  void detailedMessage(const QString &text, const QString &detail, const QString &caption,
                       hvx::MessageIcon icon, QWidget *owner) override;
  void beginBusy() override;
  void endBusy() override;

  // The texts of the message boxes shown so far.
  QStringList texts() const;

  std::vector<Shown> messages;
  std::vector<Shown> questions;
  QStringList applicationErrors;
  std::deque<bool> answers;
  // Three-way questions asked (their answer texts as the detail, "first|second")
  // and the scripted answers.
  std::vector<Shown> choiceQuestions;
  std::deque<hvx::Choice> choices;
  // Answers of the file choices in turn (none left: cancelled) and the
  // filters they were asked with.
  std::deque<QString> fileAnswers;
  QStringList fileFilters;
  // Busy stretches: how deep they nest now, how many began, and a hook
  // called as one begins (true) or ends (false).
  int busyDepth = 0;
  int busyCount = 0;
  std::function<void(bool)> onBusy;

 private:
  hvx::Dialogs *previous_ = nullptr;
};

#endif
