// When a thread watches for a hand-off before it sleeps: after a watch that
// saw nothing it sleeps for the next hand-offs, twice as many after each
// further miss (up to a limit), and a watch that paid starts afresh.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/adaptive_spin.h"

namespace hvx::core {
namespace {

// Plays outcomes ('+' seen, '-' missed) and returns which hand-offs were
// watched ('w') or slept through ('s'): a watched one takes the next outcome.
std::string play(const std::string &outcomes, std::size_t handOffs) {
  AdaptiveSpin spin{std::chrono::microseconds(40)};
  std::string pattern;
  std::size_t next = 0;
  while (pattern.size() < handOffs) {
    if (!spin.tryNow()) {
      pattern += 's';
      continue;
    }
    pattern += 'w';
    spin.record(next < outcomes.size() ? outcomes[next++] == '+' : true);
  }
  return pattern;
}

TEST(AdaptiveSpin, SleepsLongerAfterEachMissAndStartsAfreshAfterAHit) {
  struct Case {
    const char *outcomes;
    std::size_t handOffs;
    const char *pattern;
  };
  const Case cases[] = {
      {"+++", 3, "www"},
      {"-", 3, "wsw"},
      {"---", 11, "wswsswssssw"},
      {"--+-", 9, "wswsswwsw"},  // the hit resets: one sleep after the next miss
  };
  for (const Case &c : cases)
    EXPECT_EQ(play(c.outcomes, c.handOffs), c.pattern) << "outcomes " << c.outcomes;
}

TEST(AdaptiveSpin, SleepsAreCappedSoAWatchIsTriedAgain) {
  // Misses only: the sleeps between watches grow to 256 and stay there.
  AdaptiveSpin spin{std::chrono::microseconds(40)};
  std::size_t sleeps = 0, longest = 0;
  for (int watches = 0; watches < 20;) {
    if (spin.tryNow()) {
      ++watches;
      longest = std::max(longest, sleeps);
      sleeps = 0;
      spin.record(false);
    } else {
      ++sleeps;
    }
  }
  EXPECT_EQ(longest, AdaptiveSpin::kMaxBackoff);
}

TEST(AdaptiveSpin, WatchSeesAHandOffFromAnotherThreadOrGivesUpAtItsEnd) {
  using Clock = AdaptiveSpin::Clock;
  std::atomic<bool> ready{false};
  std::thread other([&] { ready = true; });
  EXPECT_TRUE(watchUntil([&] { return ready.load(); }, Clock::now() + std::chrono::seconds(10)));
  other.join();
  EXPECT_FALSE(watchUntil([] { return false; }, Clock::now() + std::chrono::microseconds(50)));
  // A hand-off already there counts even when the time is up.
  EXPECT_TRUE(watchUntil([] { return true; }, Clock::now() - std::chrono::seconds(1)));
}

}  // namespace
}  // namespace hvx::core
