// How closely the virtual bus keeps its bit timing at 1000 kbit/s: how late
// after its bit-time deadline a frame reaches the stations (the loop's
// wake-up), and whether the bus's own timeline drifts when frames follow
// each other. Run it on an idle machine and under load to compare.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>
#include <vector>

#include "can/virtual/frame_timing.h"
#include "can/virtual/virtual_bus.h"
#include "core/event_loop.h"

namespace {

using hvx::can::CanFrame;
using hvx::can::Micros;

constexpr std::uint32_t kBitRate = 1'000'000;

// Records, for each frame, the bus time it ended and how late the loop was.
class Listener : public hvx::can::CanStation {
 public:
  explicit Listener(hvx::core::EventLoop &loop) : loop_(loop) {}
  void onFrame(const CanFrame &, Micros now) override {
    ends.push_back(now);
    lateness.push_back(loop_.now() - now);
    if (ends.size() == expected) done.set_value();
  }
  Micros process(Micros) override { return hvx::can::kNever; }

  std::vector<Micros> ends, lateness;
  std::size_t expected = 0;
  std::promise<void> done;

 private:
  hvx::core::EventLoop &loop_;
};

class Sender : public hvx::can::CanStation {
 public:
  void onFrame(const CanFrame &, Micros) override {}
  Micros process(Micros) override { return hvx::can::kNever; }
  bool send(const CanFrame &f) { return transmit(f); }
  void setBitRate(std::uint32_t rate) { link()->setBitRate(rate); }
};

void printLateness(const char *what, std::vector<Micros> late) {
  std::sort(late.begin(), late.end());
  auto at = [&](double q) { return late[static_cast<std::size_t>(q * (late.size() - 1))]; };
  std::printf("  %-34s late by min %4lld  median %4lld  p90 %5lld  p99 %5lld  max %6lld us\n", what,
              (long long)late.front(), (long long)at(0.5), (long long)at(0.9), (long long)at(0.99),
              (long long)late.back());
}

}  // namespace

int main() {
  hvx::core::EventLoop loop;
  hvx::can::VirtualBus bus(loop, hvx::can::BusTiming::kReal);
  Sender sender;
  Listener listener(loop);
  loop.start();
  loop.runSync([&] {
    bus.attach(&sender);
    bus.attach(&listener);
    sender.setBitRate(kBitRate);
  });
  const CanFrame frame =
      hvx::can::makeFrame(0x181, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
  const Micros duration = hvx::can::frameDuration(frame, kBitRate);

  std::printf("virtual bus at 1000 kbit/s, %lld-us frames\n", (long long)duration);

  // Single frames on an idle bus, one every 2 ms.
  constexpr int kSingles = 1000;
  listener.expected = kSingles;
  std::vector<Micros> starts;
  for (int i = 0; i < kSingles; ++i) {
    loop.runSync([&] {
      starts.push_back(loop.now());
      sender.send(frame);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  listener.done.get_future().wait();
  printLateness("single frames, idle bus:", listener.lateness);

  // A back-to-back burst: the bus's timeline must advance by exactly one
  // frame time per frame, however late the loop wakes.
  constexpr int kBurst = 4000;
  listener.ends.clear();
  listener.lateness.clear();
  listener.done = {};
  listener.expected = kBurst;
  loop.runSync([&] {
    for (int i = 0; i < kBurst; ++i)
      sender.send(frame);
  });
  listener.done.get_future().wait();
  printLateness("back-to-back burst of 4000:", listener.lateness);
  Micros span = listener.ends.back() - listener.ends.front();
  Micros ideal = duration * (kBurst - 1);
  std::printf("  burst timeline: %lld us for %d frame times of %lld us (drift %lld us)\n",
              (long long)span, kBurst - 1, (long long)duration, (long long)(span - ideal));
  loop.stop();
  return 0;
}
