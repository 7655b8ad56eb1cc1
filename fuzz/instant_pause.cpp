// The library's pauses for fuzzing: counted like the real ones, but without
// sleeping, so that an input runs in microseconds instead of milliseconds.
#include "pause.h"

namespace hvx::pause {

namespace {
uint64_t g_sleeps = 0;
uint64_t g_yields = 0;
}  // namespace

void sleepMs(uint32_t count) {
  g_sleeps += count;
}

void yieldSlice() {
  ++g_yields;
}

uint64_t sleepCount() {
  return g_sleeps;
}

uint64_t yieldCount() {
  return g_yields;
}

}  // namespace hvx::pause
