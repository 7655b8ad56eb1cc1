#include "receivethread/receive_thread.h"

#include <QCoreApplication>

#include <chrono>

#include "model/receive_poll.h"

namespace hvx {

TReceiveThread::TReceiveThread(int board, Poll poll, QObject *parent)
    : QThread(parent), board_(board), poll_(std::move(poll)) {
  // The thread takes this name when it starts, for debuggers.
  setObjectName(QStringLiteral("ReceiveThread"));
  if (QCoreApplication *app = QCoreApplication::instance()) {
    connect(app, &QCoreApplication::aboutToQuit, this, &TReceiveThread::stop);
  }
}

TReceiveThread::TReceiveThread(int board, NetworkTable &table, PdoSource &source, QObject *parent)
    : TReceiveThread(
          board, [&table, &source](int b) { receivePoll(table, source, b); }, parent) {}

TReceiveThread::~TReceiveThread() {
  stop();
}

void TReceiveThread::resume() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (quit_) return;
    running_ = true;
  }
  wake_.notify_all();
  if (!started_) {
    started_ = true;
    start(QThread::HighPriority);
  } else {
    setPriority(QThread::HighPriority);
  }
}

void TReceiveThread::pause() {
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = false;
}

void TReceiveThread::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    running_ = false;
  }
  wake_.notify_all();
  if (!started_) return;
  // The worker may be blocked handing a poll to this very thread: deliver
  // that hand-over (runPoll sees the cleared run flag and does nothing)
  // until the worker reports it has left its loop.
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (wake_.wait_for(lock, std::chrono::milliseconds(2), [this] { return exited_; })) break;
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  }
  wait();
}

void TReceiveThread::run() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return quit_ || running_.load(); });
      if (quit_) break;
    }
    // Runs runPoll on the user-interface thread and waits for it.
    QMetaObject::invokeMethod(this, "runPoll", Qt::BlockingQueuedConnection);
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (wake_.wait_for(lock, std::chrono::milliseconds(1), [this] { return quit_; })) break;
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  exited_ = true;
  wake_.notify_all();
}

void TReceiveThread::runPoll() {
  if (!running_.load()) return;
  poll_(board_);
  ++polls_;
  emit polled(board_);
}

}  // namespace hvx
