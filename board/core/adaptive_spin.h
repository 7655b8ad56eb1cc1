// Whether a thread about to sleep for a hand-off from another thread should
// watch for it a little while first.
//
// Waking a sleeping thread costs tens of microseconds (a futex wake, and on an
// idle core the way out of its idle state); a thread that is still running
// sees the hand-off within a microsecond. But on a machine with few cores and
// other work, a watching thread takes the core the other side needs, and the
// hand-off comes later than it would have. So a thread watches only while
// watching has paid: after a watch that saw nothing it sleeps for the next
// hand-offs, twice as many after each further miss, and tries again.
//
// Not thread-safe: each side keeps its own, used under its lock or on its thread.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace hvx::core {

class AdaptiveSpin {
 public:
  using Clock = std::chrono::steady_clock;
  // The most hand-offs slept through between two watches.
  static constexpr std::uint32_t kMaxBackoff = 256;

  explicit constexpr AdaptiveSpin(std::chrono::microseconds window) : window_(window) {}

  // True when this hand-off should be watched for; counts down the sleeps
  // after misses.
  bool tryNow() {
    if (skip_ == 0) return true;
    --skip_;
    return false;
  }

  // Until when to watch, starting now, when the wait ends at `limit` anyway.
  Clock::time_point watchEnd(Clock::time_point limit) const {
    return std::min(Clock::now() + window_, limit);
  }

  // The outcome of a watch: whether the hand-off came while watching.
  void record(bool seen) {
    if (seen) {
      backoff_ = 1;
      return;
    }
    skip_ = backoff_;
    backoff_ = std::min(backoff_ * 2, kMaxBackoff);
  }

 private:
  std::chrono::microseconds window_;
  std::uint32_t backoff_ = 1;  // sleeps after the next miss
  std::uint32_t skip_ = 0;     // sleeps still to come before the next watch
};

// A hint to the processor that this is a busy-wait loop.
inline void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Watches `ready` until it holds or `end` passes; returns whether it held.
// Looks often, with the processor's busy-wait hint between looks (the other
// side runs on another core), and yields every few microseconds, so that a
// thread waiting for this core (the other side, on a busy machine) gets it.
template <typename Ready>
bool watchUntil(Ready ready, AdaptiveSpin::Clock::time_point end) {
  constexpr int kLooksPerYield = 16;
  for (;;) {
    for (int i = 0; i < kLooksPerYield; ++i) {
      if (ready()) return true;
      cpuRelax();
    }
    if (AdaptiveSpin::Clock::now() >= end) return ready();
    std::this_thread::yield();
  }
}

}  // namespace hvx::core
