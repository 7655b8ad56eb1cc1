// The utility's receive path under a full network: sixteen software boards,
// each with a slave that keeps its 1000 kbit/s bus busy with 8-byte transmit
// PDOs, drained by the sixteen real receive workers and filed into the node
// and PDO lists on the user-interface thread, while one node's list holds a
// million lines and is shown in a view. Prints the filing rate, the messages
// lost in the library's rings, the lateness of a 10 ms user-interface timer
// (how long input would wait) and the bytes kept per received message (its
// record and its rows in the two lists).
//
// Usage: utility_full_network_bench [seconds]   (default 10)
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HALVEX.h"
#include "TERNOX_sim.h"
#include "model/line_format.h"
#include "model/line_view.h"
#include "model/network_table.h"
#include "model/received_store.h"
#include "model/text_list.h"
#include "model/text_list_model.h"
#include "receivethread/halvex_pdo_source.h"
#include "receivethread/receive_thread.h"

namespace {

constexpr int kBoards = 16;
constexpr std::uint8_t kNode = 1;
constexpr std::uint16_t kTxPdo1 = 0x181;
// Frames asked of each slave every 100 ms: 99 % of the 7937 frames/s that
// the bus carries for this data.
constexpr int kBurstPer100Ms = 786;
constexpr int kPrefilledLines = 1000000;

std::string writeConfig() {
  std::string path = "/tmp/hvx-full-network-" + std::to_string(getpid()) + ".conf";
  FILE *f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return {};
  for (int b = 0; b < kBoards; ++b) {
    std::fprintf(f,
                 "board %d\n  port virtual\n  timing real\n  node 1\n    kind digital\n"
                 "    name Load %02d\n    di 8\n    do 1\n",
                 b, b);
  }
  std::fclose(f);
  return path;
}

double loadAverage() {
  double load = -1;
  if (FILE *f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

// The library's buffer as the poll sees it, noting how full each poll found
// it: a ring found holding its 255 records has most likely dropped some.
class WatchedSource final : public hvx::PdoSource {
 public:
  std::int32_t readPdoCount(std::uint32_t board) override {
    const std::int32_t n = library_.readPdoCount(board);
    const auto now = std::chrono::steady_clock::now();
    ++polls_;
    if (n >= kRingCapacity) {
      ++fullPolls_;
      if (board < kBoards && lastPoll_[board].time_since_epoch().count() != 0)
        fullGapsMs_.push_back(
            std::chrono::duration<double, std::milli>(now - lastPoll_[board]).count());
    }
    if (board < kBoards) lastPoll_[board] = now;
    maxPending_ = std::max(maxPending_, n);
    return n;
  }
  std::int32_t readPdoMessage(std::uint32_t board, std::uint16_t *cobId, std::uint8_t *length,
                              std::uint8_t *data, std::uint32_t *timeHigh,
                              std::uint32_t *timeLow) override {
    return library_.readPdoMessage(board, cobId, length, data, timeHigh, timeLow);
  }
  long long polls() const { return polls_; }
  long long fullPolls() const { return fullPolls_; }
  std::int32_t maxPending() const { return maxPending_; }
  // How long before each full poll the same ring was last polled: a short
  // gap means the ring filled faster than polls can follow (a burst from the
  // bus), a long one that the poll itself was held up.
  const std::vector<double> &fullGapsMs() const { return fullGapsMs_; }

 private:
  static constexpr std::int32_t kRingCapacity = 255;
  hvx::HalvexPdoSource library_;
  long long polls_ = 0;
  long long fullPolls_ = 0;
  std::int32_t maxPending_ = 0;
  std::chrono::steady_clock::time_point lastPoll_[kBoards] = {};
  std::vector<double> fullGapsMs_;
};

// The application with a watch on how long each event takes on the
// user-interface thread, so that a late timer can be told apart: the thread
// worked (processor time), waited in the kernel (voluntary switches) or was
// kept off a core (involuntary ones).
class WatchedApplication final : public QApplication {
 public:
  struct LongEvent {
    double wallMs;
    double cpuMs;
    long waits;
    long preemptions;
    int type;
    const char *receiver;
  };
  using QApplication::QApplication;

  bool notify(QObject *receiver, QEvent *event) override {
    const int type = event->type();
    const char *name = receiver->metaObject()->className();
    rusage usage0{};
    getrusage(RUSAGE_THREAD, &usage0);
    timespec cpu0{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    const auto t0 = std::chrono::steady_clock::now();
    const bool result = QApplication::notify(receiver, event);
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (wallMs >= kLongMs) {
      timespec cpu1{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
      rusage usage1{};
      getrusage(RUSAGE_THREAD, &usage1);
      longEvents_.push_back(
          {wallMs, (cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6,
           usage1.ru_nvcsw - usage0.ru_nvcsw, usage1.ru_nivcsw - usage0.ru_nivcsw, type, name});
    }
    return result;
  }
  // Events of the user-interface thread that took kLongMs or more, longest first.
  std::vector<LongEvent> longEvents() const {
    std::vector<LongEvent> sorted = longEvents_;
    std::sort(sorted.begin(), sorted.end(),
              [](const LongEvent &a, const LongEvent &b) { return a.wallMs > b.wallMs; });
    return sorted;
  }
  static constexpr double kLongMs = 20;

 private:
  std::vector<LongEvent> longEvents_;
};

}  // namespace

int main(int argc, char **argv) {
  const std::string config = writeConfig();
  setenv("TERNOX_CONFIG", config.c_str(), 1);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  WatchedApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

  auto table = std::make_unique<hvx::NetworkTable>();
  table->initialState();
  for (int b = 0; b < kBoards; ++b) {
    if (HALVEX_ActiveBoard(b) != 0 || HALVEX_InitMaster(b, 7) != 0 ||
        HALVEX_AddNode(b, kNode) != 0) {
      std::fprintf(stderr, "board %d did not start\n", b);
      return 1;
    }
    table->detectBoard(b);
    table->activateBoard(b, 7);
    table->addNode(b, kNode);
    hvx::PdoSlot &pdo = table->node(b, kNode).TxPdo[0];
    pdo.CobId = kTxPdo1;
    hvx::NetworkTable::createPdoLists(pdo, hvx::PdoDirection::Tx);
    table->node(b, kNode).TxPdoCount = 1;
  }
  std::remove(config.c_str());

  // A million lines in board 0's node list, stamped before any real message,
  // kept as the poll keeps them: one record each in the node's store.
  hvx::NodeRecord &shownNode = table->node(0, kNode);
  hvx::TextList &shown = *shownNode.TxMsgList;
  {
    shownNode.Received = std::make_shared<hvx::ReceivedStore>();
    hvx::ReceivedMessage message;
    message.cobId = kTxPdo1;
    message.length = 8;
    const std::uint8_t data[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    std::copy(std::begin(data), std::end(data), std::begin(message.data));
    for (int i = 0; i < kPrefilledLines; ++i) {
      const auto index = shownNode.Received->append(message);
      if (index) shown.addReceived(shownNode.Received, *index, hvx::ReceivedFormat::NodeLine);
    }
  }
  hvx::TextListModel model;
  model.setList(&shown);
  QTableView view;
  hvx::configureLineView(&view, &model);
  view.resize(377, 145);
  view.show();

  WatchedSource source;
  std::vector<std::unique_ptr<hvx::TReceiveThread>> workers;
  for (int b = 0; b < kBoards; ++b) {
    workers.push_back(std::make_unique<hvx::TReceiveThread>(b, *table, source));
    workers.back()->resume();
  }

  // Each slave sends its PDO once when it goes operational: file those
  // before the load starts, so that they are not counted as load.
  auto filedSoFar = [&] {
    long long n = 0;
    for (int b = 0; b < kBoards; ++b)
      n += table->node(b, kNode).TxMsgList->count();
    return n;
  };
  {
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  const long long filedBeforeLoad = filedSoFar() - kPrefilledLines;

  // The load: every 100 ms each slave is asked for its share of frames. The
  // request waits for the board's loop, so it comes from a thread of its own,
  // as the frames of a real network come from outside the program: the user
  // interface measured below must not wait on it.
  std::atomic<long long> asked{0};
  std::thread feed([&] {
    auto next = std::chrono::steady_clock::now();
    for (int round = 0; round < seconds * 10; ++round) {
      for (int b = 0; b < kBoards; ++b) {
        if (TERNOX_SimulateFault(b, kNode, TERNOX_FAULT_PDO_BURST, kBurstPer100Ms, 0) == 0)
          asked += kBurstPer100Ms;
      }
      next += std::chrono::milliseconds(100);
      std::this_thread::sleep_until(next);
    }
  });

  // The user-interface latency: how late a 10 ms timer fires.
  std::vector<double> lateMs;
  QElapsedTimer clock;
  clock.start();
  qint64 expected = 10;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    lateMs.push_back(static_cast<double>(std::max<qint64>(0, now - expected)));
    expected = now + 10;
  });
  probe.start(10);

  const double loadBefore = loadAverage();
  QTimer::singleShot(seconds * 1000, &probe, &QTimer::stop);
  // After the load, the buses and rings drain: the run ends once nothing was
  // filed for a second (or at the latest 20 s after the load).
  long long lastFiled = -1;
  int quietTicks = 0;
  QTimer drain;
  QObject::connect(&drain, &QTimer::timeout, [&] {
    const long long n = filedSoFar();
    quietTicks = n == lastFiled ? quietTicks + 1 : 0;
    lastFiled = n;
    if (quietTicks >= 10) app.quit();
  });
  QTimer::singleShot(seconds * 1000, [&] { drain.start(100); });
  QTimer::singleShot((seconds + 20) * 1000, &app, &QApplication::quit);
  app.exec();
  feed.join();
  for (auto &w : workers)
    w->stop();

  long long nodeLines = 0, pdoLines = 0, otherLines = 0;
  std::size_t otherBytes = 0;  // the boards without the prefilled list
  for (int b = 0; b < kBoards; ++b) {
    hvx::NodeRecord &node = table->node(b, kNode);
    nodeLines += node.TxMsgList->count();
    pdoLines += node.TxPdo[0].MsgList->count();
    if (b == 0) continue;
    otherLines += node.TxMsgList->count();
    otherBytes += node.TxMsgList->memoryBytes() + node.TxPdo[0].MsgList->memoryBytes() +
                  (node.Received ? node.Received->memoryBytes() : 0);
  }
  nodeLines -= kPrefilledLines + filedBeforeLoad;
  pdoLines -= filedBeforeLoad;
  const double linesPerSecond = static_cast<double>(nodeLines + pdoLines) / seconds;
  std::sort(lateMs.begin(), lateMs.end());
  auto q = [&](double f) {
    return lateMs.empty() ? 0.0 : lateMs[static_cast<std::size_t>(f * (lateMs.size() - 1))];
  };
  const std::size_t shownBytes = shown.memoryBytes() + shownNode.Received->memoryBytes();

  std::printf(
      "%d boards at 1000 kbit/s, %d s of load, load average %.2f at the start, %.2f at the end\n",
      kBoards, seconds, loadBefore, loadAverage());
  std::printf("  messages asked of the slaves   %10lld  (%.0f/s, %.0f/s a board)\n", asked.load(),
              static_cast<double>(asked) / seconds, static_cast<double>(asked) / seconds / kBoards);
  std::printf("  messages filed (node lists)    %10lld  (%.0f/s); PDO lists %lld\n", nodeLines,
              static_cast<double>(nodeLines) / seconds, pdoLines);
  std::printf("  lines filed per second         %10.0f  (node and PDO lines together)\n",
              linesPerSecond);
  std::printf(
      "  messages lost                  %10lld  (asked minus filed once the buses drained)\n",
      asked - nodeLines);
  std::printf("  polls finding a ring full      %10lld  of %lld (most pending at a poll: %d)\n",
              source.fullPolls(), source.polls(), source.maxPending());
  if (!source.fullGapsMs().empty()) {
    std::printf("  gap since that ring's last poll  ");
    for (double gap : source.fullGapsMs())
      std::printf(" %.1f", gap);
    std::printf(" ms\n");
  }
  const auto longEvents = app.longEvents();
  std::printf("  UI events of %.0f ms or more      %zu\n", WatchedApplication::kLongMs,
              longEvents.size());
  for (std::size_t i = 0; i < longEvents.size() && i < 5; ++i) {
    const auto &e = longEvents[i];
    std::printf("    %.1f ms, of it %.1f ms working, %ld waits, %ld preemptions (event %d to %s)\n",
                e.wallMs, e.cpuMs, e.waits, e.preemptions, e.type, e.receiver);
  }
  std::printf(
      "  10 ms UI timer late by         median %.0f ms, p99 %.0f ms, max %.0f ms (%zu ticks)\n",
      q(0.5), q(0.99), q(1.0), lateMs.size());
  std::printf("  memory per received message    %10.1f bytes (its record, node row and PDO row)\n",
              static_cast<double>(otherBytes) / static_cast<double>(std::max(1LL, otherLines)));
  std::printf("  the list with %d+ lines        %10.1f bytes a line (record and row)\n",
              kPrefilledLines, static_cast<double>(shownBytes) / shown.count());
  for (int b = 0; b < kBoards; ++b) {
    HALVEX_ShutdownMaster(b);
    HALVEX_CloseBoard(b);
  }
  return 0;
}
