// The board's event loop: tasks from any thread, timers in time order, and
// stations called when they asked to be.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "can/can_station.h"
#include "core/board_thread_priority.h"
#include "core/event_loop.h"

namespace hvx::core {
namespace {

// Asks for three ticks 2 ms apart and records every call the loop makes,
// with the time it asked for before that call.
class TickStation : public can::CanStation {
 public:
  struct Call {
    Micros now;
    Micros askedFor;
  };
  void onFrame(const can::CanFrame &, Micros) override {}
  Micros process(Micros now) override {
    std::lock_guard lock(mutex_);
    calls_.push_back({now, next_});
    if (ticks_ < 3 && now >= next_) {
      ++ticks_;
      next_ = now + 2000;
    }
    return ticks_ < 3 ? next_ : kNever;
  }
  int ticks() const {
    std::lock_guard lock(mutex_);
    return ticks_;
  }
  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  int ticks_ = 0;
  Micros next_ = 0;
};

TEST(EventLoop, TimersRunInTimeOrderAndCanBeCancelled) {
  EventLoop loop;
  loop.start();
  std::vector<int> order;
  std::atomic<int> done{0};
  loop.runSync([&] {
    Micros t = loop.now();
    loop.callAt(t + 3000, [&] {
      order.push_back(3);
      done = 1;
    });
    loop.callAt(t + 1000, [&] { order.push_back(1); });
    auto id = loop.callAt(t + 2000, [&] { order.push_back(2); });
    loop.cancel(id);
  });
  for (int i = 0; i < 2000 && done == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  loop.runSync([&] { EXPECT_EQ(order, (std::vector<int>{1, 3})); });
}

TEST(EventLoop, TasksFromManyThreadsAllRunOnTheLoopThread) {
  EventLoop loop;
  loop.start();
  std::atomic<int> ran{0};
  std::atomic<int> offLoop{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 250; ++i) {
        loop.post([&] {
          if (!loop.onLoopThread()) ++offLoop;
          ++ran;
        });
      }
    });
  }
  for (auto &t : threads)
    t.join();
  loop.runSync([] {});  // everything posted before has run
  EXPECT_EQ(ran, 1000);
  EXPECT_EQ(offLoop, 0);
}

TEST(EventLoop, StationsAreCalledAtTheTimeTheyAskFor) {
  EventLoop loop;
  TickStation station;
  loop.start();
  loop.runSync([&] { loop.addStation(&station); });
  // No tasks while it ticks: every call after the one that follows
  // addStation is the loop waking for the time the station asked for.
  for (int i = 0; i < 20000 && station.ticks() < 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  loop.runSync([&] { loop.removeStation(&station); });

  const auto calls = station.calls();
  ASSERT_EQ(station.ticks(), 3);
  for (std::size_t i = 1; i < calls.size(); ++i)
    EXPECT_GE(calls[i].now, calls[i].askedFor) << "call " << i << " came early";
  // One call after addStation and one per later tick: a spurious wake-up
  // must not call the station early, nor an extra time.
  EXPECT_EQ(calls.size(), 3u);
}

// The scheduler's state letter of one of this process's threads.
char threadState(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // "tid (name) S ...": the name may hold spaces and parentheses.
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

// On an idle loop the task runs on the calling thread, in the loop's place,
// together with what it sets going that is due at once; a busy loop gets it
// queued, to run on its own thread after what came before.
TEST(EventLoop, AnIdleLoopLetsTheCallerRunTheTaskInItsPlace) {
  EventLoop loop;
  loop.start();
  pid_t loopThread = 0;
  loop.runSync([&] { loopThread = gettid(); });
  // Idle: wait until the loop thread sleeps.
  for (int i = 0; i < 5000 && threadState(loopThread) != 'S'; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(threadState(loopThread), 'S');

  const auto caller = std::this_thread::get_id();
  std::thread::id ranOn;
  bool standIn = false;
  bool followUpRan = false;
  loop.runHereOrPost([&] {
    ranOn = std::this_thread::get_id();
    standIn = loop.onLoopThread();
    loop.post([&] { followUpRan = true; });  // as an instant bus delivers a frame
  });
  EXPECT_EQ(ranOn, caller);
  EXPECT_TRUE(standIn);
  EXPECT_TRUE(followUpRan);
  EXPECT_FALSE(loop.onLoopThread());

  // Busy: the loop thread is inside a task, so the next one is queued.
  std::atomic<bool> release{false};
  std::atomic<bool> busy{false};
  loop.post([&] {
    busy = true;
    while (!release)
      std::this_thread::yield();
  });
  while (!busy)
    std::this_thread::yield();
  std::atomic<bool> queuedRan{false};
  std::thread::id queuedOn;
  loop.runHereOrPost([&] {
    queuedOn = std::this_thread::get_id();
    queuedRan = true;
  });
  EXPECT_FALSE(queuedRan);
  release = true;
  loop.runSync([] {});
  EXPECT_TRUE(queuedRan);
  EXPECT_NE(queuedOn, caller);
}

// Tasks run in the loop's place and on the loop thread never overlap: many
// threads count on one plain integer, with a station ticking beside them.
TEST(EventLoop, TasksRunHereAndOnTheLoopNeverOverlap) {
  EventLoop loop;
  TickStation station;
  loop.start();
  loop.runSync([&] { loop.addStation(&station); });
  int counter = 0;  // touched only by whoever runs the loop's work
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  auto count = [&] {
    if (inside.fetch_add(1) != 0) ++overlaps;
    const int before = counter;
    std::atomic<int> spin{0};  // widens the window a second runner would hit
    while (spin.fetch_add(1, std::memory_order_relaxed) < 2000) {
    }
    counter = before + 1;
    inside.fetch_sub(1);
  };
  constexpr int kThreads = 4, kEach = 3000;
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go)
        std::this_thread::yield();
      for (int i = 0; i < kEach; ++i) {
        if (t > 0)
          loop.runHereOrPost(count);
        else
          loop.post(count);
      }
    });
  }
  go = true;
  for (auto &t : threads)
    t.join();
  int seen = 0;
  loop.runSync([&] {
    loop.removeStation(&station);
    seen = counter;
  });
  EXPECT_EQ(seen, kThreads * kEach);
  EXPECT_EQ(overlaps, 0);
}

int ownNice() {
  return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

// The board stands in for hardware: its loop yields the cores to the
// application it feeds, and leaves the starting thread as it was.
TEST(EventLoop, TheLoopThreadRunsBelowTheApplication) {
  const int before = ownNice();
  EventLoop loop;
  loop.start();
  int loopNice = -100;
  loop.runSync([&] { loopNice = ownNice(); });
  loop.stop();
  EXPECT_EQ(loopNice, std::max(before, kBoardThreadNice));
  EXPECT_EQ(ownNice(), before);
}

}  // namespace
}  // namespace hvx::core
