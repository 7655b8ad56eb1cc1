// TReceiveThread: the receive worker of one board. It paces the board's
// receive poll: while running it hands the poll to the user-interface thread,
// waits until the poll has run (a blocking queued call), sleeps 1 ms, and
// again. The worker itself touches no data; the poll runs on the thread the
// worker object lives in, which must be the user-interface thread.
//
// Life: created suspended (no thread, no poll); resume() at activation
// starts it, one priority step above normal; pause() at close stops the
// polls (after pause() returns no poll of this worker runs until resume());
// resume() again at a later activation. stop() ends the thread for good; it
// is called by the destructor and when the application is about to quit, so
// a worker never outlives the event loop it hands its polls to. (A running
// thread cannot simply be left to end with the process: destroying a running
// QThread aborts the program.)
//
// Thread contract: construct, resume, pause, stop and destroy on the
// user-interface thread. Destroy the workers before the table and the
// source their polls use.
#ifndef HVX_UTILITY_RECEIVETHREAD_RECEIVE_THREAD_H
#define HVX_UTILITY_RECEIVETHREAD_RECEIVE_THREAD_H

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace hvx {

class NetworkTable;
class PdoSource;

class TReceiveThread : public QThread {
  Q_OBJECT

 public:
  using Poll = std::function<void(int board)>;

  // A worker for board `board` (switch number) whose poll is `poll`.
  TReceiveThread(int board, Poll poll, QObject *parent = nullptr);
  // A worker whose poll is receivePoll(table, source, board).
  TReceiveThread(int board, NetworkTable &table, PdoSource &source, QObject *parent = nullptr);
  ~TReceiveThread() override;

  int board() const { return board_; }

  // Starts (first time) or continues the polls at HighPriority, the step
  // above NormalPriority. No effect after stop().
  void resume();
  // Stops the polls; a poll already handed over and not yet run is skipped.
  void pause();
  // The run flag: true between resume() and pause().
  bool isPolling() const { return running_.load(); }
  // Ends the thread for good and waits for it, running any poll hand-over
  // it is blocked on (as a skipped poll) so that it cannot deadlock.
  void stop();

  // Number of polls run so far (user-interface thread).
  long long pollCount() const { return polls_; }

 signals:
  // After each poll that ran (user-interface thread).
  void polled(int board);

 protected:
  void run() override;

 private:
  Q_INVOKABLE void runPoll();

  const int board_;
  const Poll poll_;
  std::atomic<bool> running_{false};
  long long polls_ = 0;   // user-interface thread only
  bool started_ = false;  // user-interface thread only
  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;    // guarded by mutex_
  bool exited_ = false;  // guarded by mutex_: run() has returned its last access
};

}  // namespace hvx

#endif
