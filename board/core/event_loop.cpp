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
  threadId_ = thread_.get_id();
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
  threadId_ = {};
}

bool EventLoop::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void EventLoop::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    taskPosted_.store(true, std::memory_order_release);
  }
  wake_.notify_one();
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

void EventLoop::addStation(can::CanStation *station) {
  stations_.push_back({station, 0});
}

void EventLoop::removeStation(can::CanStation *station) {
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
    can::CanStation *station = stations_[i].station;
    Micros due = station->process(t);
    if (i < stations_.size() && stations_[i].station == station) stations_[i].due = due;
    next = std::min(next, due);
  }
  return next;
}

void EventLoop::waitUntil(std::unique_lock<std::mutex> &lock, Micros next) {
  if (next == kNever) {
    wake_.wait(lock, [this] { return !tasks_.empty() || stopping_; });
    return;
  }
  Micros t = now();
  // Sleep; a posted task wakes the loop early. A spurious wake-up sleeps
  // again, so a station is never called before the time it asked for.
  while (next - t > kSpinBeforeTimer) {
    wake_.wait_for(lock, std::chrono::microseconds(next - kSpinBeforeTimer - t));
    if (!tasks_.empty() || stopping_) return;
    t = now();
  }
  // Spin the last stretch, so the timer runs on time and not a wake-up late.
  const Micros spinUntil = std::min(next, t + kSpinBeforeTimer);
  if (t >= spinUntil) return;
  taskPosted_.store(false, std::memory_order_relaxed);
  lock.unlock();
  while (!taskPosted_.load(std::memory_order_acquire) && now() < spinUntil) {
  }
  lock.lock();
}

void EventLoop::run() {
  // Named for top, perf and debuggers.
  pthread_setname_np(pthread_self(), "hvx-board-loop");
  lowerBoardThreadPriority();
  // The loop sleeps until bit-time deadlines: ask for wake-ups that the
  // kernel does not defer by its default 50 us of timer slack.
  prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Tasks first, each on its own so a long queue cannot starve the timers.
    while (!tasks_.empty() && !stopping_) {
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
    if (stopping_) break;
    lock.unlock();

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

    lock.lock();
    if (!tasks_.empty() || stopping_) continue;
    waitUntil(lock, next);
  }
}

}  // namespace hvx::core
