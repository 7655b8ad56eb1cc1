// The library's waits: 1-ms sleeps for the firmware's pauses and giving up
// the time slice between polls. Both are counted so that tests can check the
// number of pauses without measuring time.
#ifndef HVX_LIBRARY_PAUSE_H
#define HVX_LIBRARY_PAUSE_H

#include <cstdint>

namespace hvx::pause {

// Sleeps 1 ms `count` times on the calling thread.
void sleepMs(uint32_t count);

// Gives up the rest of the calling thread's time slice.
void yieldSlice();

uint64_t sleepCount();
uint64_t yieldCount();

}  // namespace hvx::pause

#endif
