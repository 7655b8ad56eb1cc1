/*
 * Tests TextListModel, which shows a TextList as Qt rows. Lines appended at the end wait until
 * flush or the update timer, while changes inside the shown rows reach the model at once. The
 * fixture's QAbstractItemModelTester checks every signal, and counters record countChanged,
 * linesAppended and rowsInserted. The tests cover batching, the timer, mixed edits, interval zero,
 * the list's destruction, switching lists and the model dying first.
 */
#include "model/text_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace hvx {
namespace {

// Every row the model claims must read the list's line at that row.
void expectModelMatchesList(const TextListModel &model, const TextList &list) {
  // The model may lag behind its pending appended lines, so it can have fewer rows than the list
  // but never more, and every shown row must equal the list's line.
  ASSERT_LE(model.rowCount(), list.count());
  for (int row = 0; row < model.rowCount(); ++row) {
    ASSERT_EQ(model.data(model.index(row, 0)).toString(), list.at(row)) << "row " << row;
  }
}

struct ModelFixture : ::testing::Test {
  TextListModel model;
  // Checks the model's consistency on every signal it emits; a fault aborts.
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
  int lastCount = -1;
  int appendedSignals = 0;
  int insertSignals = 0;
  void SetUp() override {
    QObject::connect(&model, &TextListModel::countChanged, [this](int n) { lastCount = n; });
    QObject::connect(&model, &TextListModel::linesAppended, [this] { ++appendedSignals; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this] { ++insertSignals; });
  }
};

TEST_F(ModelFixture, AppendedLinesAreAnnouncedInOneBatch) {
  TextList list(TextList::Order::Sorted);
  model.setList(&list);
  for (int i = 0; i < 1000; ++i)
    list.add(QString::asprintf("%010d.0000  --  XX", i));
  // All 1000 adds stay pending until flush, which announces them with a single rowsInserted and a
  // single linesAppended.
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.pendingLines(), 1000);
  model.flush();
  EXPECT_EQ(model.rowCount(), 1000);
  EXPECT_EQ(insertSignals, 1);
  EXPECT_EQ(appendedSignals, 1);
  EXPECT_EQ(lastCount, 1000);
  expectModelMatchesList(model, list);
}

TEST_F(ModelFixture, TheUpdateTimerAnnouncesPendingLinesByItself) {
  TextList list(TextList::Order::Sorted);
  model.setList(&list);
  list.add(QStringLiteral("a"));
  list.add(QStringLiteral("b"));
  QElapsedTimer waited;
  waited.start();
  // Runs the event loop until the timer has announced both lines, bounded at 5 s so a timer that
  // never fires fails the test instead of hanging it.
  while (model.pendingLines() > 0 && waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(lastCount, 2);
}

TEST_F(ModelFixture, ChangesInsideTheShownRowsStayConsistentWithPendingLines) {
  TextList list(TextList::Order::Sorted);
  model.setList(&list);
  for (const char *line : {"b", "d", "f"})
    list.add(QString::fromLatin1(line));
  model.flush();
  // "h" sorts after "f", so it lands at the end and waits; "a" sorts before "b", inside the shown
  // rows, so rowCount goes from 3 to 4 at once.
  list.add(QStringLiteral("h"));  // pending at the end
  list.add(QStringLiteral("a"));  // inside the shown rows: announced at once
  EXPECT_EQ(model.rowCount(), 4);
  expectModelMatchesList(model, list);
  list.removeAt(1);  // "b"
  expectModelMatchesList(model, list);
  // Removing the pending last line also takes it off the pending count.
  list.removeAt(list.count() - 1);  // the pending "h"
  EXPECT_EQ(model.pendingLines(), 0);
  expectModelMatchesList(model, list);
  list.add(QStringLiteral("g"));
  // The list is a, d, f with "g" pending; replacing "a" with "z" gives d, f, g, z, and flush
  // brings the model to 4 rows.
  list.replace(0, QStringLiteral("z"));  // sorted replace: remove + add
  model.flush();
  EXPECT_EQ(model.rowCount(), list.count());
  expectModelMatchesList(model, list);
  list.clear();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(lastCount, 0);
}

TEST_F(ModelFixture, UnsortedReplaceAndIntervalZeroAnnounceAtOnce) {
  TextList list(TextList::Order::Unsorted);
  // With an interval of 0 every add is announced at once, without flush.
  model.setUpdateInterval(0);
  model.setList(&list);
  list.add(QStringLiteral("one"));
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(lastCount, 1);
  list.replace(0, QStringLiteral("uno"));
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "uno");
}

TEST_F(ModelFixture, DetachesWhenItsListIsDestroyed) {
  auto list = std::make_unique<TextList>(TextList::Order::Sorted);
  model.setList(list.get());
  list->add(QStringLiteral("x"));
  model.flush();
  list->add(QStringLiteral("y"));  // still pending when the list goes
  // The list's destruction detaches the model: pending "y" and shown rows are dropped, and
  // countChanged reports 0.
  list.reset();
  EXPECT_EQ(model.list(), nullptr);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.pendingLines(), 0);
  EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
  EXPECT_EQ(lastCount, 0);
  model.flush();  // nothing left to announce, nothing to read
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ModelFixture, SwitchingListsShowsEachListsOwnLines) {
  TextList first(TextList::Order::Sorted);
  TextList second(TextList::Order::Unsorted);
  first.add(QStringLiteral("first"));
  second.add(QStringLiteral("second 1"));
  second.add(QStringLiteral("second 2"));
  model.setList(&first);
  EXPECT_EQ(lastCount, 1);
  model.setList(&second);
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(lastCount, 2);
  // setList stops observing the previous list, so its later adds do not become pending.
  EXPECT_EQ(first.observerCount(), 0u);  // the model no longer listens to it
  EXPECT_EQ(second.observerCount(), 1u);
  first.add(QStringLiteral("not shown"));
  EXPECT_EQ(model.pendingLines(), 0);
  model.setList(nullptr);
  EXPECT_EQ(model.rowCount(), 0);
}

TEST(TextListModelLifetime, AListOutlivingItsModelIsLeftWithoutObservers) {
  TextList list(TextList::Order::Sorted);
  {
    TextListModel model;
    model.setList(&list);
    EXPECT_EQ(list.observerCount(), 1u);
  }
  EXPECT_EQ(list.observerCount(), 0u);
  list.add(QStringLiteral("after the model"));  // reaches no destroyed model
}

}  // namespace
}  // namespace hvx
