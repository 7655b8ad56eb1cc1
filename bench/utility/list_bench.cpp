// Measures the utility's message lists: how fast received lines are stored,
// what a stored line costs in memory, and how long a view update takes when
// a node's list holds a million lines. Prints its figures; asserts nothing.
//
// Usage: utility_list_bench [lines]   (default 1000000)
#include <malloc.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "model/line_format.h"
#include "model/line_view.h"
#include "model/receive_poll.h"
#include "model/received_store.h"
#include "model/text_list.h"
#include "model/text_list_model.h"

namespace {

using hvx::TextList;

// Heap in use, large blocks served by mmap included.
std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// CPU time of this thread: the machine may be shared, so wall time alone
// would also count other programs.
double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double seconds(const QElapsedTimer &timer) {
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Node lines as the poll makes them: increasing stamps, a few COB-IDs.
void fillNodeList(TextList &list, int lines) {
  std::string line;
  const std::uint8_t data[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
  for (int i = 0; i < lines; ++i) {
    line.clear();
    hvx::appendTxNodeLine(line, 0, static_cast<std::uint32_t>(i) * 7u, 0x181 + (i % 4), 4, data);
    list.add(line);
  }
}

// A board buffer that always holds `perPoll` messages for one COB-ID.
struct EndlessSource : hvx::PdoSource {
  int perPoll = 1000;
  std::uint32_t stamp = 0;
  std::int32_t readPdoCount(std::uint32_t) override { return perPoll; }
  std::int32_t readPdoMessage(std::uint32_t, std::uint16_t *cobId, std::uint8_t *length,
                              std::uint8_t *data, std::uint32_t *high,
                              std::uint32_t *low) override {
    *cobId = 0x281;
    *length = 8;
    for (int i = 0; i < 8; ++i)
      data[i] = static_cast<std::uint8_t>(stamp + i);
    *high = 0;
    *low = ++stamp;
    return 0;
  }
};

void benchAppend(int lines) {
  TextList list(TextList::Order::Sorted);
  const std::size_t heapBefore = heapInUse();
  QElapsedTimer timer;
  timer.start();
  const double cpuStart = cpuSeconds();
  fillNodeList(list, lines);
  const double elapsed = seconds(timer);
  const double cpu = cpuSeconds() - cpuStart;
  const std::size_t heapAfter = heapInUse();
  const std::string sample(list.view(list.count() - 1));
  std::printf("list append (format + sorted add, %d lines): %.0f lines/s wall, %.0f lines/s CPU\n",
              lines, lines / elapsed, lines / cpu);
  std::printf(
      "memory per stored line: %.1f bytes (list's own count), %.1f bytes (heap growth); "
      "line length %zu characters\n",
      static_cast<double>(list.memoryBytes()) / lines,
      static_cast<double>(heapAfter - heapBefore) / lines, sample.size());

  // For comparison: the same lines as one QString each.
  const std::size_t before = heapInUse();
  {
    std::vector<QString> strings;
    for (int i = 0; i < list.count(); ++i)
      strings.push_back(list.at(i));
    std::printf("  (std::vector<QString> of the same lines: %.1f bytes a line)\n",
                static_cast<double>(heapInUse() - before) / lines);
  }

  // Lines that sort into the middle: binary search plus moving the entries.
  const int middle = 1000;
  std::vector<std::string> early;
  for (int i = 0; i < middle; ++i)
    early.emplace_back(list.view(std::rand() % list.count()));
  const double middleStart = cpuSeconds();
  for (const std::string &line : early)
    list.add(line);
  std::printf("sorted insert into the middle of %d lines: %.1f us CPU a line\n", lines,
              (cpuSeconds() - middleStart) * 1e6 / middle);
}

// Received messages as the poll keeps them: one record each, referred to by
// the node's list and the PDO's list. Bytes per message from the containers'
// sizes and from the allocator's count.
void benchReceived(int messages) {
  const std::size_t heapBefore = heapInUse();
  auto store = std::make_shared<hvx::ReceivedStore>();
  TextList nodeList(TextList::Order::Sorted);
  TextList pdoList(TextList::Order::Sorted);
  hvx::ReceivedMessage message;
  message.cobId = 0x181;
  message.length = 8;
  const double cpuStart = cpuSeconds();
  for (int i = 0; i < messages; ++i) {
    message.timeLow = static_cast<std::uint32_t>(i) * 7u;
    message.data[0] = static_cast<std::uint8_t>(i);
    const auto index = store->append(message);
    if (!index) break;
    nodeList.addReceived(store, *index, hvx::ReceivedFormat::NodeLine);
    pdoList.addReceived(store, *index, hvx::ReceivedFormat::PdoLine);
  }
  const double cpu = cpuSeconds() - cpuStart;
  const std::size_t heapAfter = heapInUse();
  const std::size_t counted = store->memoryBytes() + nodeList.memoryBytes() + pdoList.memoryBytes();
  std::printf(
      "received messages (record + node row + PDO row, %d messages): %.1f bytes a message "
      "(containers), %.1f bytes (heap growth); filed at %.0f messages/s CPU\n",
      messages, static_cast<double>(counted) / messages,
      static_cast<double>(heapAfter - heapBefore) / messages, messages / cpu);
  // Showing a line formats it: what a view's repaint or an export pays.
  const double showStart = cpuSeconds();
  std::size_t chars = 0;
  for (int row = 0; row < nodeList.count(); ++row)
    chars += nodeList.view(row).size();
  std::printf("  formatting every node line once: %.0f ns a line CPU (%zu characters)\n",
              (cpuSeconds() - showStart) * 1e9 / nodeList.count(), chars);
}

void benchPoll() {
  auto table = std::make_unique<hvx::NetworkTable>();
  table->initialState();
  table->detectBoard(0);
  table->activateBoard(0, 7);
  // Eight nodes with 4 transmit PDOs each; two of them own COB-ID 0x281.
  for (int id = 1; id <= 8; ++id) {
    table->addNode(0, id);
    hvx::NodeRecord &node = table->node(0, id);
    for (int slot = 0; slot < 4; ++slot) {
      hvx::PdoSlot &pdo = node.TxPdo[slot];
      pdo.CobId = static_cast<std::uint16_t>((id <= 2 ? 0x281 : 0x180 + id) + 0x100 * slot);
      hvx::NetworkTable::createPdoLists(pdo, hvx::PdoDirection::Tx);
      ++node.TxPdoCount;
    }
  }
  EndlessSource source;
  const double start = cpuSeconds();
  int messages = 0;
  for (int poll = 0; poll < 200; ++poll)
    messages += hvx::receivePoll(*table, source, 0).read;
  std::printf(
      "receive poll: %.0f messages/s CPU (each filed into 2 nodes and 2 PDOs; 8 nodes x 4 "
      "PDOs present)\n",
      messages / (cpuSeconds() - start));
}

struct UpdateTimes {
  double wallMs = 0;
  double cpuMs = 0;
};

template <typename View>
UpdateTimes viewUpdateMs(View *view, TextList &list, hvx::TextListModel &model, int updates) {
  std::string line;
  const std::uint8_t data[8] = {1, 2, 3, 4};
  UpdateTimes total;
  for (int u = 0; u < updates; ++u) {
    // One batch of 10 lines, as a 50 ms update interval collects at 200 lines/s.
    for (int k = 0; k < 10; ++k) {
      line.clear();
      hvx::appendTxNodeLine(line, 1, static_cast<std::uint32_t>(u * 10 + k), 0x181, 4, data);
      list.add(line);
    }
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    model.flush();  // announces the batch; the table view selects and scrolls to the last line
    if constexpr (std::is_same_v<View, QListView>) view->scrollToBottom();
    QApplication::processEvents();  // layout and paint
    total.wallMs += static_cast<double>(timer.nsecsElapsed()) / 1e6 / updates;
    total.cpuMs += (cpuSeconds() - cpuStart) * 1e3 / updates;
  }
  return total;
}

void benchView(int lines) {
  TextList list(TextList::Order::Sorted);
  fillNodeList(list, lines);
  hvx::TextListModel model;
  model.setUpdateInterval(1000000);  // only explicit flushes
  model.setList(&list);

  {
    QTableView view;
    hvx::configureLineView(&view, &model);
    view.resize(377, 145);
    view.show();
    QApplication::processEvents();
    const UpdateTimes t = viewUpdateMs(&view, list, model, 40);
    std::printf(
        "view update, QTableView (fixed row height) over %d lines: %.2f ms wall, %.2f ms "
        "CPU\n",
        list.count(), t.wallMs, t.cpuMs);
  }
  {
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(377, 145);
    view.show();
    QApplication::processEvents();
    const UpdateTimes t = viewUpdateMs(&view, list, model, 10);
    std::printf(
        "  (for comparison, QListView with uniform item sizes over %d lines: %.2f ms wall, "
        "%.2f ms CPU)\n",
        list.count(), t.wallMs, t.cpuMs);
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int lines = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 1000000;
  benchAppend(lines);
  benchReceived(lines);
  benchPoll();
  benchView(lines);
  return 0;
}
