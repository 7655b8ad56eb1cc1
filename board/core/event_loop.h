// The board's event loop: one thread that runs everything on a board's CAN
// side (the bus, the firmware, the simulated slaves) one task at a time.
//
// Thread contract: post() and now() may be called from any thread. Every
// other member is for the loop thread only (tasks, timers, stations),
// except start() and stop(), which belong to the owner's thread.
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

#include "can/can_frame.h"
#include "can/can_station.h"

namespace hvx::core {

using can::kNever;
using can::Micros;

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
  void stop();
  bool running() const;

  // Any thread: queues a task for the loop thread.
  void post(std::function<void()> task);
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
  void addStation(can::CanStation *station);
  void removeStation(can::CanStation *station);

  // Any thread: runs `task` on the loop and waits until it has run. Not from
  // the loop thread itself. Runs it directly when the loop is not running.
  void runSync(const std::function<void()> &task);

  bool onLoopThread() const { return std::this_thread::get_id() == threadId_; }

  // Before a timer the loop sleeps until this long before it, then spins: a
  // thread's wake-up is late by tens of microseconds, a bit time is one.
  static constexpr Micros kSpinBeforeTimer = 20;

 private:
  struct Timer {
    TimerId id;
    std::function<void()> task;
  };
  struct StationEntry {
    can::CanStation *station;
    Micros due;
  };

  void run();
  Micros processStations();
  // Waits (lock held on entry and exit) until `next`, a task or a stop.
  void waitUntil(std::unique_lock<std::mutex> &lock, Micros next);

  const std::chrono::steady_clock::time_point epoch_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;  // guarded by mutex_
  bool stopping_ = false;                    // guarded by mutex_
  bool running_ = false;                     // guarded by mutex_
  std::atomic<bool> taskPosted_{false};      // tasks_ or stopping_ changed; read to spin
  std::thread thread_;
  std::thread::id threadId_;

  // Loop thread only.
  std::multimap<Micros, Timer> timers_;
  TimerId nextTimerId_ = 1;
  std::vector<StationEntry> stations_;
};

}  // namespace hvx::core
