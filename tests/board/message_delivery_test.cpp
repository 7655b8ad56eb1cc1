// PDO blocks 1 and 2 in turn, each kept until the handler took it.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "TERNOX.h"
#include "firmware/message_delivery.h"

namespace hvx::firmware {
namespace {

class BlockHost : public FirmwareHost {
 public:
  void reply(std::vector<std::uint8_t>) override {}
  void writeDpram(std::uint32_t offset, const std::uint8_t *data, std::size_t size) override {
    std::copy(data, data + size, dpram.begin() + offset);
  }
  void signal(std::uint8_t type) override { signals.push_back(type); }
  std::uint8_t count(std::uint8_t type) const {
    return dpram[type == TERNOX_MSG_PDO_BLOCK1 ? TERNOX_DPRAM_PDO_BLOCK1_COUNT
                                               : TERNOX_DPRAM_PDO_BLOCK2_COUNT];
  }
  std::uint16_t firstCobId(std::uint8_t type) const {
    std::size_t base =
        type == TERNOX_MSG_PDO_BLOCK1 ? TERNOX_DPRAM_PDO_BLOCK1 : TERNOX_DPRAM_PDO_BLOCK2;
    return static_cast<std::uint16_t>(dpram[base] | (dpram[base + 1] << 8));
  }
  std::array<std::uint8_t, TERNOX_DPRAM_SIZE> dpram{};
  std::vector<std::uint8_t> signals;
};

PdoRecord record(std::uint16_t cobId) {
  std::uint8_t data[2] = {0xAA, 0xBB};
  return makePdoRecord(cobId, 2, data, 0x0102030405060708ULL);
}

TEST(MessageDelivery, RecordLayoutPutsTheTimeStampRightAfterTheData) {
  PdoRecord r = record(0x181);
  EXPECT_EQ(r[0], 0x81);
  EXPECT_EQ(r[1], 0x01);
  EXPECT_EQ(r[2], 2);
  EXPECT_EQ(r[3], 0xAA);
  EXPECT_EQ(r[5], 0x08);   // time stamp low byte at 3 + L
  EXPECT_EQ(r[12], 0x01);  // high byte at 10 + L
}

TEST(MessageDelivery, BlocksAlternateAndAreNeverRefilledBeforeTaken) {
  constexpr can::Micros kLater = MessageDelivery::kPdoGatherTime;
  BlockHost host;
  MessageDelivery d(host);
  d.pushPdo(record(1), 0);
  d.pushPdo(record(2), kLater);
  ASSERT_EQ(host.signals,
            (std::vector<std::uint8_t>{TERNOX_MSG_PDO_BLOCK1, TERNOX_MSG_PDO_BLOCK2}));
  // Both blocks are out: the next records wait, even for many of them.
  for (std::uint16_t id = 3; id < 3 + 150; ++id)
    d.pushPdo(record(id), 3 * kLater);
  EXPECT_EQ(host.signals.size(), 2u);
  EXPECT_EQ(host.count(TERNOX_MSG_PDO_BLOCK1), 1);
  EXPECT_EQ(host.firstCobId(TERNOX_MSG_PDO_BLOCK1), 1);

  // Block 2 back first: block 1 is still next in turn, so nothing moves.
  d.taken(TERNOX_MSG_PDO_BLOCK2, 3 * kLater);
  EXPECT_EQ(host.signals.size(), 2u);
  // Block 1 back: the first waiting records go into block 1 at once, the
  // next ones into block 2 once the gathering time is up.
  constexpr std::uint8_t kPer = MessageDelivery::kPdosPerGather;
  d.taken(TERNOX_MSG_PDO_BLOCK1, 3 * kLater);
  ASSERT_EQ(host.signals.size(), 3u);
  EXPECT_EQ(host.signals[2], TERNOX_MSG_PDO_BLOCK1);
  EXPECT_EQ(host.count(TERNOX_MSG_PDO_BLOCK1), kPer);
  EXPECT_EQ(host.firstCobId(TERNOX_MSG_PDO_BLOCK1), 3);
  EXPECT_EQ(d.process(3 * kLater), 4 * kLater);
  EXPECT_EQ(host.signals.size(), 3u);
  EXPECT_EQ(d.process(4 * kLater), can::kNever);  // block 1 is next, not back yet
  ASSERT_EQ(host.signals.size(), 4u);
  EXPECT_EQ(host.signals[3], TERNOX_MSG_PDO_BLOCK2);
  EXPECT_EQ(host.count(TERNOX_MSG_PDO_BLOCK2), kPer);
  EXPECT_EQ(host.firstCobId(TERNOX_MSG_PDO_BLOCK2), 3 + kPer);
}

// A busy bus: PDOs that follow a block closely are gathered into one block,
// handed out when the gathering time is up; one after a quiet spell goes at once.
TEST(MessageDelivery, PdosOnABusyBusAreGatheredIntoOneBlock) {
  constexpr can::Micros kGather = MessageDelivery::kPdoGatherTime;
  BlockHost host;
  MessageDelivery d(host);
  d.pushPdo(record(1), 5000);
  ASSERT_EQ(host.signals.size(), 1u);
  d.taken(TERNOX_MSG_PDO_BLOCK1, 5010);
  for (can::Micros t = 5100; t < 5000 + kGather; t += 100)
    d.pushPdo(record(static_cast<std::uint16_t>(t)), t);
  EXPECT_EQ(host.signals.size(), 1u);
  EXPECT_EQ(d.process(5950), 5000 + kGather);
  EXPECT_EQ(d.process(5000 + kGather), can::kNever);
  ASSERT_EQ(host.signals.size(), 2u);
  EXPECT_EQ(host.count(TERNOX_MSG_PDO_BLOCK2), 9);
  EXPECT_EQ(host.firstCobId(TERNOX_MSG_PDO_BLOCK2), 5100);

  d.taken(TERNOX_MSG_PDO_BLOCK2, 6010);
  d.pushPdo(record(7), 6000 + kGather);
  ASSERT_EQ(host.signals.size(), 3u);
  EXPECT_EQ(host.count(TERNOX_MSG_PDO_BLOCK1), 1);
  EXPECT_EQ(host.firstCobId(TERNOX_MSG_PDO_BLOCK1), 7);

  // A remote-request reply first hands out the PDOs received before it.
  d.taken(TERNOX_MSG_PDO_BLOCK1, 6020);
  d.pushPdo(record(8), 6000 + kGather + 10);
  EXPECT_EQ(host.signals.size(), 3u);
  d.pushRemoteReply(record(0x283), 6000 + kGather + 20);
  ASSERT_EQ(host.signals.size(), 5u);
  EXPECT_EQ(host.signals[3], TERNOX_MSG_PDO_BLOCK2);
  EXPECT_EQ(host.firstCobId(TERNOX_MSG_PDO_BLOCK2), 8);
  EXPECT_EQ(host.signals[4], TERNOX_MSG_REMOTE_REPLY);
}

// PDOs that arrive all at once (a bus catching up) go out one block per
// gathering time, so a host polling that often keeps up with them.
TEST(MessageDelivery, ABurstGoesOutOneBlockPerGatheringTime) {
  constexpr can::Micros kGather = MessageDelivery::kPdoGatherTime;
  constexpr std::uint8_t kPer = MessageDelivery::kPdosPerGather;
  BlockHost host;
  MessageDelivery d(host);
  // The first comes on a quiet bus and goes at once, on its own.
  for (std::uint16_t id = 1; id <= 250; ++id)
    d.pushPdo(record(id), 0);
  ASSERT_EQ(host.signals.size(), 1u);
  EXPECT_EQ(host.count(TERNOX_MSG_PDO_BLOCK1), 1);
  EXPECT_EQ(d.process(kGather - 1), kGather);
  EXPECT_EQ(host.signals.size(), 1u);
  EXPECT_EQ(d.process(kGather), can::kNever);  // block 1 is next, not back yet
  ASSERT_EQ(host.signals.size(), 2u);
  EXPECT_EQ(host.count(TERNOX_MSG_PDO_BLOCK2), kPer);
  EXPECT_EQ(host.firstCobId(TERNOX_MSG_PDO_BLOCK2), 2);
  d.taken(TERNOX_MSG_PDO_BLOCK1, kGather + 10);
  d.taken(TERNOX_MSG_PDO_BLOCK2, kGather + 20);
  EXPECT_EQ(host.signals.size(), 2u);
  EXPECT_EQ(d.process(2 * kGather), 3 * kGather);
  ASSERT_EQ(host.signals.size(), 3u);
  EXPECT_EQ(host.count(TERNOX_MSG_PDO_BLOCK1), kPer);
  EXPECT_EQ(host.firstCobId(TERNOX_MSG_PDO_BLOCK1), 2 + kPer);
  // A remote-request reply takes what is left in full blocks, before it.
  d.pushRemoteReply(record(0x283), 2 * kGather + 10);
  ASSERT_EQ(host.signals.size(), 5u);
  EXPECT_EQ(host.signals[3], TERNOX_MSG_PDO_BLOCK2);
  EXPECT_EQ(host.count(TERNOX_MSG_PDO_BLOCK2), 100);
  EXPECT_EQ(host.signals[4], TERNOX_MSG_REMOTE_REPLY);
}

TEST(MessageDelivery, EmcySlotWaitsForTheHandler) {
  BlockHost host;
  MessageDelivery d(host);
  std::uint8_t data[8] = {0x30, 0x81, 0x11, 0, 0, 0, 0, 0};
  d.pushEmcy(makeEmcyRecord(1, 0x81, data));
  d.pushEmcy(makeEmcyRecord(2, 0x82, data));
  ASSERT_EQ(host.signals, (std::vector<std::uint8_t>{TERNOX_MSG_EMCY}));
  EXPECT_EQ(host.dpram[TERNOX_DPRAM_EMCY], 1);
  d.taken(TERNOX_MSG_EMCY, 0);
  ASSERT_EQ(host.signals.size(), 2u);
  EXPECT_EQ(host.dpram[TERNOX_DPRAM_EMCY], 2);
  EXPECT_EQ(host.dpram[TERNOX_DPRAM_EMCY + 1], 0x82);
}

}  // namespace
}  // namespace hvx::firmware
