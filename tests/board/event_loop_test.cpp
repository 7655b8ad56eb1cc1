// The board's event loop: tasks from any thread, timers in time order, and
// stations called when they asked to be.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/event_loop.h"

namespace hvx::core {
namespace {

class TickStation : public can::CanStation {
 public:
  void onFrame(const can::CanFrame &, Micros) override {}
  Micros process(Micros now) override {
    if (ticks.size() < 3 && now >= next_) {
      ticks.push_back(now);
      next_ = now + 2000;
    }
    return ticks.size() < 3 ? next_ : kNever;
  }
  std::vector<Micros> ticks;

 private:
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
  bool three = false;
  for (int i = 0; i < 2000 && !three; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    loop.runSync([&] { three = station.ticks.size() >= 3; });
  }
  loop.runSync([&] {
    ASSERT_EQ(station.ticks.size(), 3u);
    EXPECT_GE(station.ticks[1] - station.ticks[0], 2000);
    EXPECT_GE(station.ticks[2] - station.ticks[1], 2000);
    loop.removeStation(&station);
  });
}

}  // namespace
}  // namespace hvx::core
