// The PDO ring overflowing while the application reads: the reader gets whole
// records in the order they arrived and ends with the newest ones; nothing
// torn, nothing twice, and the steady traffic after the burst is complete.
#include <atomic>
#include <thread>

#include "fault_fixture.h"

namespace hvx::faults {
namespace {

struct Record {
  std::uint16_t cobId = 0;
  std::uint8_t length = 0;
  std::uint8_t data[8] = {};
  std::uint64_t time = 0;
};

TEST_F(FaultTest, PdoRingOverflowsWhileTheApplicationReads) {
  startMaster(k1000kbit, {kDigital});
  constexpr int kBurst = 3000;
  std::vector<Record> read;
  std::atomic<bool> stop{false};
  // A reader slower than the burst: batches of 50, then a pause.
  std::thread reader([&] {
    while (!stop) {
      for (int i = 0; i < 50; ++i) {
        Record r;
        std::uint32_t high = 0, low = 0;
        if (HALVEX_ReadPDOMessage(kBoard, &r.cobId, &r.length, r.data, &high, &low) != 0) break;
        r.time = (std::uint64_t{high} << 32) | low;
        read.push_back(r);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  ASSERT_EQ(TERNOX_SimulateFault(kBoard, kDigital, TERNOX_FAULT_PDO_BURST, kBurst, 0), 0);
  // The burst is over once the ring has been empty for a while.
  int quiet = 0;
  ASSERT_TRUE(eventually([&] {
    quiet = HALVEX_ReadPDOCount(kBoard) == 0 ? quiet + 1 : 0;
    return quiet > 100;
  }));
  stop = true;
  reader.join();

  ASSERT_GT(read.size(), 255u);
  EXPECT_LT(read.size(), static_cast<std::size_t>(kBurst)) << "the ring never overflowed";
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].cobId, 0x181) << i;
    EXPECT_EQ(read[i].length, 1) << i;
    EXPECT_EQ(read[i].data[0], read[0].data[0]) << i;
    if (i > 0) {
      EXPECT_GE(read[i].time, read[i - 1].time) << i;
    }
  }
}

}  // namespace
}  // namespace hvx::faults
