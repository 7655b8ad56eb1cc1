#include "commissioning/commissioning.h"

#include "HALVEX.h"
#include "commissioning/node_descriptions.h"
#include "receivethread/halvex_pdo_source.h"
#include "receivethread/receive_thread.h"

namespace hvx {

Commissioning::Commissioning(NetworkTable &table, Selection &selection)
    : table_(table), selection_(selection), descriptions_(std::make_unique<NodeDescriptions>()) {
  // A node added anew may be another device: its description is found again.
  NodeDescriptions *d = descriptions_.get();
  connect(this, &Commissioning::nodeAdded, d, &NodeDescriptions::forget);
  connect(this, &Commissioning::nodeRemoved, d, &NodeDescriptions::forget);
}

Commissioning::~Commissioning() {
  // The workers hand their polls over to this thread and read the table:
  // they end before either goes.
  for (auto &worker : workers_) {
    if (worker) worker->stop();
    worker.reset();
  }
}

float Commissioning::libraryVersion() {
  return HALVEX_GetVersion();
}

void Commissioning::start() {
  table_.initialState();
  boardCount_ = static_cast<std::uint8_t>(HALVEX_TotalBoard());
  // The polls of every board read the master library; the source has no state.
  static HalvexPdoSource source;
  for (int i = 0; i < boardCount_; ++i) {
    std::uint8_t switchNo = 0;
    if (HALVEX_GetBoardSwitchNo(static_cast<std::uint32_t>(i), &switchNo) != 0) continue;
    // A switch number outside 0..15 cannot be stored, and a number reported
    // twice is one board: neither gets a second list or worker.
    if (!NetworkTable::validBoard(switchNo) || table_.board(switchNo).Detected) continue;
    if (!table_.detectBoard(switchNo)) continue;
    detected_.append({i, switchNo});
    workers_[switchNo] = std::make_unique<TReceiveThread>(switchNo, table_, source);
  }
}

TReceiveThread *Commissioning::receiveWorker(int board) const {
  return NetworkTable::validBoard(board) ? workers_[board].get() : nullptr;
}

void Commissioning::setProgressText(const QString &text) {
  progressText_ = text;
  emit progress(text);
}

ProgressNote::ProgressNote(Commissioning &c, const QString &text)
    : c_(c), previous_(c.progressText()) {
  c_.setProgressText(text);
}

ProgressNote::~ProgressNote() {
  c_.setProgressText(previous_);
}

}  // namespace hvx
