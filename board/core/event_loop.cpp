#include "core/event_loop.h"

#include <pthread.h>
#include <sys/prctl.h>

#include <algorithm>

#include "core/board_thread_priority.h"

namespace hvx::core {

EventLoop::EventLoop() : epoch_(std::chrono::steady_clock::now()) {}

EventLoop::~EventLoop() {
  stop();
}

void EventLoop::start() {
  std::lock_guard lock(mutex_);
  if (running_) return;
  stopping_ = false;
  running_ = true;
  thread_ = std::thread([this] { run(); });
}

void EventLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    stopping_ = true;
    taskPosted_.store(true, std::memory_order_release);
  }
  wake_.notify_all();
  thread_.join();
  std::lock_guard lock(mutex_);
  running_ = false;
}

bool EventLoop::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

thread_local const EventLoop *EventLoop::runningHere_ = nullptr;

void EventLoop::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    taskPosted_.store(true, std::memory_order_release);
  }
  // Whoever runs the loop's work looks at the queue again before it sleeps.
  if (!onLoopThread()) wake_.notify_one();
}

void EventLoop::runHereOrPost(std::function<void()> task) {
  std::unique_lock work(work_, std::try_to_lock);
  bool idle = work.owns_lock();
  if (idle) {
    std::lock_guard lock(mutex_);
    idle = running_ && !stopping_ && tasks_.empty();
  }
  if (!idle) {
    if (work.owns_lock()) work.unlock();
    post(std::move(task));
    return;
  }
  const EventLoop *const before = runningHere_;
  runningHere_ = this;
  task();
  // What the task set going and is due at once (an instant bus's frames and
  // the answers to them), within the budget; the loop thread does the rest.
  const Micros until = now() + kStandInBudget;
  auto moreNow = [this](Micros next) {
    if (next <= now()) return true;
    std::lock_guard lock(mutex_);
    return !tasks_.empty();
  };
  Micros next = runOnce();
  while (moreNow(next) && now() < until)
    next = runOnce();
  runningHere_ = before;
  work.unlock();
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (next < plannedWake_ || !tasks_.empty()) {
      replan_ = true;
      taskPosted_.store(true, std::memory_order_release);
      wake = true;
    }
  }
  if (wake) wake_.notify_one();
}

Micros EventLoop::now() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               epoch_)
      .count();
}

PostFunction EventLoop::poster() {
  return [this](std::function<void()> task) { post(std::move(task)); };
}

NowFunction EventLoop::clock() const {
  return [this] { return now(); };
}

EventLoop::TimerId EventLoop::callAt(Micros when, std::function<void()> task) {
  TimerId id = nextTimerId_++;
  timers_.emplace(when, Timer{id, std::move(task)});
  return id;
}

void EventLoop::cancel(TimerId id) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [id](const auto &entry) { return entry.second.id == id; });
  if (it != timers_.end()) timers_.erase(it);
}

void EventLoop::addStation(Scheduled *station) {
  stations_.push_back({station, 0});
}

void EventLoop::removeStation(Scheduled *station) {
  std::erase_if(stations_, [station](const StationEntry &e) { return e.station == station; });
}

void EventLoop::runSync(const std::function<void()> &task) {
  if (!running()) {
    task();
    return;
  }
  std::mutex doneMutex;
  std::condition_variable doneCv;
  bool done = false;
  post([&] {
    task();
    std::lock_guard lock(doneMutex);
    done = true;
    doneCv.notify_one();
  });
  std::unique_lock lock(doneMutex);
  doneCv.wait(lock, [&] { return done; });
}

Micros EventLoop::processStations() {
  Micros next = kNever;
  Micros t = now();
  // A station may add or remove stations while it runs: walk by index.
  for (std::size_t i = 0; i < stations_.size(); ++i) {
    Scheduled *station = stations_[i].station;
    Micros due = station->process(t);
    if (i < stations_.size() && stations_[i].station == station) stations_[i].due = due;
    next = std::min(next, due);
  }
  return next;
}

void EventLoop::waitUntil(std::unique_lock<std::mutex> &lock, Micros next) {
  plannedWake_ = next;
  auto woken = [this] {
    if (!tasks_.empty() || stopping_ || replan_) {
      replan_ = false;
      plannedWake_ = kNever;
      return true;
    }
    return false;
  };
  if (next == kNever) {
    wake_.wait(lock, woken);
    return;
  }
  Micros t = now();
  // Sleep; a posted task wakes the loop early. A spurious wake-up sleeps
  // again, so a station is never called before the time it asked for.
  while (next - t > kSpinBeforeTimer) {
    wake_.wait_for(lock, std::chrono::microseconds(next - kSpinBeforeTimer - t));
    if (woken()) return;
    t = now();
  }
  plannedWake_ = kNever;
  // Spin the last stretch, so the timer runs on time and not a wake-up late.
  const Micros spinUntil = std::min(next, t + kSpinBeforeTimer);
  if (t >= spinUntil) return;
  taskPosted_.store(false, std::memory_order_relaxed);
  lock.unlock();
  while (!taskPosted_.load(std::memory_order_acquire) && now() < spinUntil) {
  }
  lock.lock();
}

Micros EventLoop::runOnce() {
  // Tasks first, each on its own so a long queue cannot starve the timers.
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty() || stopping_) break;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }

  // Due timers; a timer may add timers, which run in a later round.
  Micros t = now();
  std::vector<std::function<void()>> due;
  while (!timers_.empty() && timers_.begin()->first <= t) {
    due.push_back(std::move(timers_.begin()->second.task));
    timers_.erase(timers_.begin());
  }
  for (auto &task : due)
    task();

  Micros next = processStations();
  if (!timers_.empty()) next = std::min(next, timers_.begin()->first);
  return next;
}

void EventLoop::run() {
  runningHere_ = this;
  // Named for top, perf and debuggers.
  pthread_setname_np(pthread_self(), "hvx-board-loop");
  applyBoardThreadPriority(priority_);
  // The loop sleeps until bit-time deadlines: ask for wake-ups that the
  // kernel does not defer by its default 50 us of timer slack.
  prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
  for (;;) {
    std::unique_lock work(work_);
    const Micros next = runOnce();
    std::unique_lock lock(mutex_);
    if (stopping_) break;
    if (!tasks_.empty()) continue;
    // Released while the loop sleeps: a stand-in may run a task meanwhile.
    work.unlock();
    waitUntil(lock, next);
  }
}

}  // namespace hvx::core
