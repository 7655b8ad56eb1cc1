// The board's event loop: one thread that runs everything on a board's CAN
// side (the bus, the firmware, the simulated slaves) one task at a time.
//
// A task may also run on the thread that hands it over (runHereOrPost):
// when the loop is idle, that thread takes the loop's place for a moment,
// runs the task and what it sets going that is due at once, and leaves the
// rest to the loop thread. A command to an idle board then costs no thread
// hand-off. Everything the loop runs stays serialised: whoever runs it holds
// the loop's work lock, and onLoopThread() is true for it meanwhile.
//
// Thread contract: post(), runHereOrPost() and now() may be called from any
// thread. Every other member is for the loop thread only (tasks, timers,
// stations), except start() and stop(), which belong to the owner's thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/board_thread_priority.h"
#include "core/clock.h"

namespace hvx::core {

// What other parts get to reach the loop: a way to run work on it and its clock.
using PostFunction = std::function<void(std::function<void()>)>;
using NowFunction = std::function<Micros()>;

class EventLoop {
 public:
  using TimerId = std::uint64_t;

  EventLoop();
  ~EventLoop();  // stops the thread
  EventLoop(const EventLoop &) = delete;
  EventLoop &operator=(const EventLoop &) = delete;

  // Starts and stops the loop thread. Tasks posted before start() wait.
  void start();
  // The priority the loop thread takes when it starts (lowered unless a real
  // bus asks otherwise). Before start().
  void setThreadPriority(BoardThreadPriority priority) { priority_ = priority; }
  void stop();
  bool running() const;

  // Any thread: queues a task for the loop thread.
  void post(std::function<void()> task);
  // Any thread but the loop's: runs `task` here, in the loop's place, when
  // the loop is idle and no task waits; otherwise queues it as post() does.
  void runHereOrPost(std::function<void()> task);
  // Any thread: microseconds since the loop was created.
  Micros now() const;

  // Handles in the form other components take them.
  PostFunction poster();
  NowFunction clock() const;

  // Loop thread: runs `task` once at `when` (or soon after). Returns an id for cancel().
  TimerId callAt(Micros when, std::function<void()> task);
  void cancel(TimerId id);

  // Loop thread: a station whose process() the loop calls when it asks to be
  // called, and again after every task, so frames and commands it received
  // are acted on at once. The station must be removed before it is destroyed.
  void addStation(Scheduled *station);
  void removeStation(Scheduled *station);

  // Any thread: runs `task` on the loop and waits until it has run. Not from
  // the loop thread itself. Runs it directly when the loop is not running.
  void runSync(const std::function<void()> &task);

  // True on the loop thread, and on a thread running a task in its place.
  bool onLoopThread() const { return runningHere_ == this; }

  // How long a thread that runs a task in the loop's place goes on with what
  // the task set going before it leaves the rest to the loop thread.
  static constexpr Micros kStandInBudget = 200;

  // Before a timer the loop sleeps until this long before it, then spins: a
  // thread's wake-up is late by tens of microseconds, a bit time is one.
  static constexpr Micros kSpinBeforeTimer = 20;

 private:
  struct Timer {
    TimerId id;
    std::function<void()> task;
  };
  struct StationEntry {
    Scheduled *station;
    Micros due;
  };

  void run();
  // Runs the queued tasks, the due timers and the stations once; returns
  // when the loop is next due. The work lock must be held.
  Micros runOnce();
  Micros processStations();
  // Waits (lock held on entry and exit) until `next`, a task or a stop.
  void waitUntil(std::unique_lock<std::mutex> &lock, Micros next);

  const std::chrono::steady_clock::time_point epoch_;
  // Held by whoever runs the loop's work: the loop thread while it is awake,
  // a stand-in while it runs a task in the loop's place. Taken before mutex_.
  std::mutex work_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;  // guarded by mutex_
  bool stopping_ = false;                    // guarded by mutex_
  bool running_ = false;                     // guarded by mutex_
  std::atomic<bool> taskPosted_{false};      // tasks_ or stopping_ changed; read to spin
  bool replan_ = false;          // guarded by mutex_: a stand-in moved the next due time
  Micros plannedWake_ = kNever;  // guarded by mutex_: when the sleeping loop wakes
  // The loop whose work this thread runs: its own thread, or a stand-in.
  static thread_local const EventLoop *runningHere_;
  std::thread thread_;
  BoardThreadPriority priority_ = BoardThreadPriority::kLowered;  // owner's thread, before start()

  // Loop thread only.
  std::multimap<Micros, Timer> timers_;
  TimerId nextTimerId_ = 1;
  std::vector<StationEntry> stations_;
};

}  // namespace hvx::core
