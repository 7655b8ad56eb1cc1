// The virtual bus: frame bit times, delivery, arbitration, instant mode.
#include <gtest/gtest.h>

#include <vector>

#include "can/virtual/frame_timing.h"
#include "can/virtual/virtual_bus.h"

namespace hvx::can {
namespace {

TEST(FrameTiming, UnstuffedLengthsMatchTheFrameFormat) {
  CanFrame eight = makeFrame(0x181, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(frameBitsUnstuffed(eight), 111);  // 9 009 frames/s at 1 Mbit/s
  EXPECT_EQ(frameBitsUnstuffed(makeFrame(0x80, {})), 47);
  CanFrame ext = eight;
  ext.extended = true;
  EXPECT_EQ(frameBitsUnstuffed(ext), 131);
  EXPECT_EQ(frameBitsUnstuffed(makeRemoteFrame(0x701, 1)), 47);  // a remote frame carries no data
}

TEST(FrameTiming, StuffBitsFollowTheBitPattern) {
  // All-zero data is the worst case: a stuff bit after every five equal bits.
  CanFrame zeros = makeFrame(0x000, {0, 0, 0, 0, 0, 0, 0, 0});
  CanFrame mixed = makeFrame(0x555, {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55});
  EXPECT_GT(frameBits(zeros), frameBits(mixed));
  // Alternating bits need none in the data; only the CRC may add a few.
  EXPECT_LE(frameBits(mixed), frameBitsUnstuffed(mixed) + 4);
  // Never more than one stuff bit per four bits of the stuffed section.
  EXPECT_LE(frameBits(zeros), frameBitsUnstuffed(zeros) + (34 + 64) / 4);
  EXPECT_EQ(frameDuration(mixed, 1'000'000), frameBits(mixed));
  EXPECT_EQ(frameDuration(mixed, 10'000), frameBits(mixed) * 100);
}

class Recorder : public CanStation {
 public:
  struct Seen {
    CanFrame frame;
    Micros at;
  };
  std::vector<Seen> seen;
  void onFrame(const CanFrame &f, Micros now) override { seen.push_back({f, now}); }
  Micros process(Micros) override { return kNever; }
  bool send(const CanFrame &f) { return transmit(f); }
  CanLink *linkForTest() { return link(); }
};

struct BusFixture {
  explicit BusFixture(BusTiming timing) : bus(loop, timing) {
    loop.start();
    loop.runSync([&] {
      bus.attach(&a);
      bus.attach(&b);
      bus.attach(&c);
    });
  }
  ~BusFixture() {
    loop.stop();
    bus.detach(&a);
    bus.detach(&b);
    bus.detach(&c);
    bus.detach(&d);
  }
  // Waits (bounded) until station `s` saw n frames.
  void waitFor(Recorder &s, std::size_t n) {
    for (int i = 0; i < 2000; ++i) {
      std::size_t seen = 0;
      loop.runSync([&] { seen = s.seen.size(); });
      if (seen >= n) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  core::EventLoop loop;
  VirtualBus bus;
  Recorder a, b, c;
  Recorder d;  // attached by the tests that need a fourth station
};

TEST(VirtualBus, EveryOtherStationGetsTheFrameButNotTheSender) {
  for (BusTiming timing : {BusTiming::kInstant, BusTiming::kReal}) {
    BusFixture f(timing);
    f.loop.runSync([&] { f.a.send(makeFrame(0x123, {9})); });
    f.waitFor(f.c, 1);
    f.loop.runSync([&] {
      EXPECT_TRUE(f.a.seen.empty());
      ASSERT_EQ(f.b.seen.size(), 1u);
      ASSERT_EQ(f.c.seen.size(), 1u);
      EXPECT_EQ(f.b.seen[0].frame, makeFrame(0x123, {9}));
    });
  }
}

TEST(VirtualBus, PendingFramesArbitrateByLowestIdentifier) {
  BusFixture f(BusTiming::kReal);
  f.loop.runSync([&] {
    f.a.linkForTest()->setBitRate(10'000);
    // The first frame takes the idle bus; the others wait and arbitrate.
    f.a.send(makeFrame(0x700, {}));
    f.a.send(makeFrame(0x300, {}));
    f.b.send(makeFrame(0x200, {}));
    f.b.send(makeFrame(0x100, {}));  // behind 0x200 in b's own queue
    f.a.send(makeFrame(0x050, {}));  // behind 0x300 in a's queue
  });
  f.waitFor(f.c, 5);
  f.loop.runSync([&] {
    std::vector<std::uint32_t> order;
    for (const auto &s : f.c.seen)
      order.push_back(s.frame.id);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{0x700, 0x200, 0x100, 0x300, 0x050}));
  });
}

TEST(VirtualBus, BackToBackFramesFollowEachOtherByTheirBitTime) {
  BusFixture f(BusTiming::kReal);
  CanFrame frame = makeFrame(0x181, {1, 2, 3, 4, 5, 6, 7, 8});
  f.loop.runSync([&] {
    f.a.linkForTest()->setBitRate(125'000);
    for (int i = 0; i < 3; ++i)
      f.a.send(frame);
  });
  f.waitFor(f.b, 3);
  f.loop.runSync([&] {
    ASSERT_EQ(f.b.seen.size(), 3u);
    // The bus's own clock: each frame ends one frame time after the one before.
    Micros d = frameDuration(frame, 125'000);
    EXPECT_EQ(f.b.seen[1].at - f.b.seen[0].at, d);
    EXPECT_EQ(f.b.seen[2].at - f.b.seen[1].at, d);
  });
}

TEST(VirtualBus, FullQueueRefusesAndDetachedStationsStopReceiving) {
  BusFixture f(BusTiming::kReal);
  f.loop.runSync([&] {
    f.a.linkForTest()->setBitRate(10'000);
    std::size_t accepted = 0;
    for (std::size_t i = 0; i < VirtualBus::kMaxPendingPerStation + 10; ++i) {
      accepted += f.a.send(makeFrame(0x10, {})) ? 1 : 0;
    }
    // One frame is on the bus, the queue holds the limit.
    EXPECT_EQ(accepted, VirtualBus::kMaxPendingPerStation + 1);
    f.bus.detach(&f.c);
    f.bus.detach(&f.a);  // its pending frames go with it
    // A marker from a new station: the frames a left behind would win
    // arbitration against it, and c would receive it if still attached.
    f.bus.attach(&f.d);
    f.d.send(makeFrame(0x7FF, {}));
  });
  f.waitFor(f.b, 2);
  f.loop.runSync([&] {
    EXPECT_TRUE(f.c.seen.empty());
    ASSERT_FALSE(f.b.seen.empty());
    EXPECT_EQ(f.b.seen.back().frame.id, 0x7FFu);
    EXPECT_LE(f.b.seen.size(), 2u);  // at most the frame that was already on the bus
  });
}

}  // namespace
}  // namespace hvx::can
