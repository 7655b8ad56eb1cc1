// Shared pieces of the end-to-end tests: a dialog seam that records instead
// of showing, waiting on the event loop, choosing a list entry by its text,
// bringing a board on line and adding nodes through the windows, and the
// programs' main.
#ifndef HVX_TESTS_UTILITY_E2E_SUPPORT_H
#define HVX_TESTS_UTILITY_E2E_SUPPORT_H

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QtTest/QTest>
#include <functional>

#include "app/hvx_application.h"
#include "app/utility_windows.h"
#include "common/list_selection.h"
#include "dialogs/dialogs.h"
#include "find_widget.h"
#include "model/text_list_model.h"

class NoDialogs : public hvx::Dialogs {
 public:
  void message(const QString &text, const QString &caption, hvx::MessageIcon, QWidget *) override {
    shown << caption + QStringLiteral(": ") + text;
  }
  bool askYesNo(const QString &, const QString &, QWidget *) override { return true; }
  QString openFileName(QWidget *, const QString &) override { return {}; }
  QString saveFileName(QWidget *, const QString &) override { return {}; }
  void applicationError(const QString &text) override { shown << text; }
  std::string text() const { return shown.join('\n').toStdString(); }
  QStringList shown;
};

// Runs the event loop until done() or the time is up; done()'s last answer.
inline bool waitFor(const std::function<bool()> &done, int seconds) {
  for (int i = 0; i < seconds * 100 && !done(); ++i)
    QTest::qWait(10);
  return done();
}

// The views take appended lines in batches: this hands them over now.
inline void flushLines(QObject *window) {
  for (hvx::TextListModel *model : window->findChildren<hvx::TextListModel *>())
    model->flush();
  QCoreApplication::processEvents();
}

inline void select(QListWidget *list, const QString &text) {
  const auto found = list->findItems(text, Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty()) << text.toStdString();
  hvx::selectRow(list, list->row(found.first()));
}

// The board window's way on line: the board's idle entry, the bit rate's row
// (7: 1000 K bps), the add button.
inline void bringOnline(hvx::UtilityWindows &w, int board, int baudRow = 7) {
  select(child<QListWidget>(w.board, "List_disBoard"), QString::asprintf("Board %02d", board));
  hvx::selectRow(child<QListWidget>(w.board, "List_Baudrate"), baudRow);
  child<QPushButton>(w.board, "BBtn_AddBoard")->click();
}

// Adds a node to the current board from the node window.
inline void addNode(hvx::UtilityWindows &w, int nodeId) {
  select(child<QListWidget>(w.node, "List_disNode"), QString::asprintf("Node %03d", nodeId));
  child<QPushButton>(w.node, "BBtn_AddNode")->click();
}

// A program's main, once its environment is set: offscreen, with the
// utility's application object.
inline int runE2eTests(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  hvx::HvxApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

#endif
