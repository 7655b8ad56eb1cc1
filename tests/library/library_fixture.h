// Shared fixture of the library tests: a fresh fake driver and a library
// whose boards are all closed and whose rings are empty.
#ifndef HVX_TESTS_LIBRARY_FIXTURE_H
#define HVX_TESTS_LIBRARY_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "HALVEX.h"
#include "fake_driver.h"

namespace hvx::test {

using Bytes = std::vector<uint8_t>;

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Opens `board` and starts its master at `baudCode` (the fake answers the
  // start with status 0), then clears the fake's logs.
  void startBoard(uint32_t board = 0, uint8_t baudCode = 7);

  // The bytes of every frame sent so far.
  static std::vector<Bytes> sentFrames();
  static Bytes lastFrame();
};

// The 1-ms sleeps and time-slice yields the library made so far.
uint64_t sleepsSoFar();
uint64_t yieldsSoFar();

}  // namespace hvx::test

#endif
