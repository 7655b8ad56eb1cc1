#include "receivethread/receive_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

#include "fake_halvex.h"
#include "model/network_table.h"
#include "model/text_list_model.h"
#include "receivethread/halvex_pdo_source.h"

namespace hvx {
namespace {

// Runs the event loop until `done` holds or a generous bound passes; the
// bound only keeps a broken build from hanging.
template <typename Done>
bool runEventsUntil(Done done, int boundMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > boundMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Runs every event posted to this thread so far: a marker posted now runs
// after them. A poll hand-over queued before the call has run (or been
// skipped) when this returns.
void runPostedEvents() {
  bool markerRan = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { markerRan = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(runEventsUntil([&] { return markerRan; }));
}

bool threadNamedReceiveThreadExists() {
  const QStringList tasks =
      QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString &task : tasks) {
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "ReceiveThread") return true;
  }
  return false;
}

TEST(ReceiveThread, ASuspendedOrPausedWorkerIssuesNoPoll) {
  std::atomic<int> polls{0};
  TReceiveThread worker(4, [&](int) { ++polls; });
  EXPECT_FALSE(worker.isRunning());  // created suspended: no thread that could poll
  EXPECT_FALSE(worker.isPolling());
  runPostedEvents();
  EXPECT_EQ(polls.load(), 0);

  worker.resume();
  ASSERT_TRUE(runEventsUntil([&] { return polls.load() >= 3; }));
  // Let the worker finish its 1 ms rest and queue its next hand-over, so
  // that pause() finds one waiting (it must not poll either).
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  worker.pause();
  const int atPause = polls.load();
  runPostedEvents();
  EXPECT_EQ(polls.load(), atPause);

  worker.resume();
  ASSERT_TRUE(runEventsUntil([&] { return polls.load() > atPause; }));
}

TEST(ReceiveThread, PollsRunOnTheUserInterfaceThreadForItsBoard) {
  QThread *uiThread = QThread::currentThread();
  std::atomic<int> polls{0};
  std::atomic<bool> wrongThread{false};
  std::atomic<int> boardSeen{-1};
  TReceiveThread worker(9, [&](int board) {
    if (QThread::currentThread() != uiThread) wrongThread = true;
    boardSeen = board;
    ++polls;
  });
  worker.resume();
  ASSERT_TRUE(runEventsUntil([&] { return polls.load() >= 5; }));
  EXPECT_FALSE(wrongThread.load());
  EXPECT_EQ(boardSeen.load(), 9);
  EXPECT_EQ(worker.priority(), QThread::HighPriority);
  EXPECT_TRUE(threadNamedReceiveThreadExists());
}

TEST(ReceiveThread, StopsCleanlyWhileBlockedHandingOverAPoll) {
  // Destroyed right after starting, without the event loop running: the
  // worker is (or soon will be) waiting for its hand-over to this thread.
  for (int i = 0; i < 20; ++i) {
    int polls = 0;
    auto worker = std::make_unique<TReceiveThread>(0, [&](int) { ++polls; });
    worker->resume();
    std::this_thread::sleep_for(std::chrono::milliseconds(i % 3));
    worker.reset();
    EXPECT_EQ(polls, 0);  // the pending hand-over was skipped, not run
  }
  TReceiveThread neverStarted(1, [](int) {});
  neverStarted.stop();
  neverStarted.resume();  // after stop: stays stopped
  EXPECT_FALSE(neverStarted.isRunning());
}

TEST(ReceiveThread, EndsWhenTheApplicationQuits) {
  std::atomic<int> polls{0};
  TReceiveThread worker(2, [&](int) {
    if (++polls == 3) QCoreApplication::quit();
  });
  worker.resume();
  QTimer bound;  // only ends the loop in a broken build
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::quit(); });
  bound.start(10000);
  QCoreApplication::exec();
  EXPECT_TRUE(worker.isFinished());  // stopped on the way out, not left running
  EXPECT_FALSE(worker.isPolling());
  const int atQuit = polls.load();
  runPostedEvents();  // a thread that has finished queues nothing after these
  EXPECT_EQ(polls.load(), atQuit);
}

// The whole path with the fake library: a producer thread keeps queueing
// messages as the library's interrupt handler would, the worker's polls file
// them, and the board is closed and re-activated while messages arrive.
TEST(ReceiveThread, ClosingABoardWhileMessagesArriveIsSafe) {
  constexpr int kBoard = 6;
  fake_halvex::reset();
  auto table = std::make_unique<NetworkTable>();
  table->initialState();
  table->detectBoard(kBoard);
  HalvexPdoSource source;
  TReceiveThread worker(kBoard, *table, source);

  auto activate = [&] {
    table->activateBoard(kBoard, 7);
    EXPECT_TRUE(table->addNode(kBoard, 1));
    NodeRecord &node = table->node(kBoard, 1);
    node.TxPdo[0].CobId = 0x181;
    NetworkTable::createPdoLists(node.TxPdo[0], PdoDirection::Tx);
    node.TxPdoCount = 1;
    worker.resume();
  };
  auto close = [&] {
    worker.pause();
    table->closeBoard(kBoard);
  };

  std::atomic<bool> producing{true};
  std::thread producer([&] {
    std::uint32_t stamp = 0;
    while (producing.load()) {
      if (fake_halvex::pendingPdo(kBoard) < 200) {
        fake_halvex::queuePdo(kBoard, {0, 0x181, 1, {0x42}, 0, ++stamp});
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
  });

  TextListModel model;
  int shownCount = -1;
  QObject::connect(&model, &TextListModel::countChanged, [&](int n) { shownCount = n; });
  for (int round = 0; round < 3; ++round) {
    activate();
    model.setList(table->node(kBoard, 1).TxMsgList.get());
    ASSERT_TRUE(runEventsUntil([&] {
      const TextList *list = table->node(kBoard, 1).TxMsgList.get();
      return list && list->count() >= 20;
    }));
    const NodeRecord &node = table->node(kBoard, 1);
    EXPECT_EQ(node.TxMsgList->count(), node.TxPdo[0].MsgList->count());
    model.flush();
    EXPECT_EQ(shownCount, node.TxMsgList->count());  // what the count display shows
    close();
    EXPECT_EQ(model.list(), nullptr);  // the shown list went with the board
    const long long pollsAtClose = worker.pollCount();
    runPostedEvents();  // hand-overs queued before the close are skipped
    EXPECT_EQ(worker.pollCount(), pollsAtClose);
  }
  producing = false;
  producer.join();
}

}  // namespace
}  // namespace hvx
