// Shared pieces of the end-to-end tests: a dialog seam that records instead
// of showing, waiting on the event loop, choosing a list entry by its text.
#ifndef HVX_TESTS_UTILITY_E2E_SUPPORT_H
#define HVX_TESTS_UTILITY_E2E_SUPPORT_H

#include <gtest/gtest.h>

#include <QListWidget>
#include <QStringList>
#include <QtTest/QTest>
#include <functional>

#include "common/list_selection.h"
#include "dialogs/dialogs.h"

class NoDialogs : public hvx::Dialogs {
 public:
  void message(const QString &text, const QString &caption, hvx::MessageIcon, QWidget *) override {
    shown << caption + QStringLiteral(": ") + text;
  }
  bool askYesNo(const QString &, const QString &, QWidget *) override { return true; }
  QString openFileName(QWidget *, const QString &) override { return {}; }
  QString saveFileName(QWidget *, const QString &) override { return {}; }
  void applicationError(const QString &text) override { shown << text; }
  QStringList shown;
};

// Runs the event loop until done() or the time is up; done()'s last answer.
inline bool waitFor(const std::function<bool()> &done, int seconds) {
  for (int i = 0; i < seconds * 100 && !done(); ++i)
    QTest::qWait(10);
  return done();
}

inline void select(QListWidget *list, const QString &text) {
  const auto found = list->findItems(text, Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty()) << text.toStdString();
  hvx::selectRow(list, list->row(found.first()));
}

#endif
