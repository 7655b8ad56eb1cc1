// A steady clock that moves only when a test says so, for the socketcand
// server's time limits. Thread-safe.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>

namespace hvx::can::test {

class ManualClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  TimePoint now() const { return TimePoint(std::chrono::nanoseconds(ns_.load())); }
  void advance(std::chrono::nanoseconds by) { ns_ += by.count(); }

  std::function<TimePoint()> function() {
    return [this] { return now(); };
  }

 private:
  std::atomic<std::int64_t> ns_{1'000'000'000};
};

}  // namespace hvx::can::test
