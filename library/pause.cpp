/*
 * Implements the waits with the standard thread library. Each 1-ms sleep and each yield adds one
 * to a relaxed atomic total; those totals order no other memory and are only read back by
 * sleepCount and yieldCount.
 */
#include "pause.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace hvx::pause {
namespace {
std::atomic<uint64_t> g_sleeps{0};
std::atomic<uint64_t> g_yields{0};
}  // namespace

void sleepMs(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g_sleeps.fetch_add(1, std::memory_order_relaxed);
  }
}

void yieldSlice() {
  std::this_thread::yield();
  g_yields.fetch_add(1, std::memory_order_relaxed);
}

uint64_t sleepCount() {
  return g_sleeps.load(std::memory_order_relaxed);
}
uint64_t yieldCount() {
  return g_yields.load(std::memory_order_relaxed);
}

}  // namespace hvx::pause
