// EMCY frames and the injected faults: silence, periodic EMCY, PDO bursts.
#include <gtest/gtest.h>

#include "slave_harness.h"

namespace hvx::devices::testing {
namespace {

// The EMCY goes out on 0x85 (0x80 plus node 5): the error code low byte first (0x2310 gives 0x10,
// 0x23), then the error register, then the five extra bytes. Object 0x1001 reads back that same
// register value.
TEST(Emcy, FrameLayoutAndErrorRegister) {
  SlaveHarness h;
  // Counting the recorded frames first lets since(mark) return only the frames this call produced.
  auto mark = h.link.frames.size();
  h.slave.sendEmergency(0x2310, 0x03, {1, 2, 3, 4, 5});
  auto out = h.since(mark);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], makeFrame(0x85, {0x10, 0x23, 0x03, 1, 2, 3, 4, 5}));
  EXPECT_EQ(h.uploadU32(0x1001, 0), 0x03u);

  mark = h.link.frames.size();
  h.slave.sendEmergency(0x0000, 0x00);  // error reset
  out = h.since(mark);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], makeFrame(0x85, {0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(h.uploadU32(0x1001, 0), 0u);
}

// Bit 31 in 0x1014 marks the EMCY identifier invalid, and no frame is sent. Once it is valid
// again, the stopped state (command 0x02) also keeps it silent.
TEST(Emcy, NotSentWhenInvalidOrStopped) {
  SlaveHarness h;
  ASSERT_EQ(h.downloadU32(0x1014, 0, 0x80000085), 0u);
  auto mark = h.link.frames.size();
  h.slave.sendEmergency(0x5000, 0x01);
  EXPECT_TRUE(h.since(mark).empty());
  ASSERT_EQ(h.downloadU32(0x1014, 0, 0x85), 0u);
  h.nmt(0x02);
  mark = h.link.frames.size();
  h.slave.sendEmergency(0x5000, 0x01);
  EXPECT_TRUE(h.since(mark).empty());
}

// 0x701 and 0x7FF are accepted only while bit 31 marks the entry invalid. Making either valid is
// refused with 0x06090030 and the parked value stays, yet a move from there to the free identifier
// 0xA5 succeeds.
TEST(Emcy, RestrictedIdentifierOnlyWhileNotInUse) {
  SlaveHarness h;
  ASSERT_EQ(h.downloadU32(0x1014, 0, 0x80000085), 0u);
  EXPECT_EQ(h.downloadU32(0x1014, 0, 0x80000701), 0u);  // parked there, not sent
  EXPECT_EQ(h.downloadU32(0x1014, 0, 0x00000701), 0x06090030u);
  EXPECT_EQ(h.downloadU32(0x1014, 0, 0x000007FF), 0x06090030u);
  EXPECT_EQ(h.uploadU32(0x1014, 0), 0x80000701u);
  EXPECT_EQ(h.downloadU32(0x1014, 0, 0x000000A5), 0u);
}

TEST(Emcy, WriteOnlyObjectRaisesEmcy) {
  SlaveHarness h;
  // Command byte 0x2B is an expedited two-byte download to 0x2000 sub 0. The written value 0x4200
  // comes back as the EMCY error code, sent before the SDO confirmation 0x60.
  const auto out = h.send(makeFrame(0x605, {0x2B, 0x00, 0x20, 0x00, 0x00, 0x42, 0, 0}));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], makeFrame(0x85, {0x00, 0x42, 0x09, 0, 0, 0, 0, 0}));  // temperature class
  EXPECT_EQ(out[1].data[0], 0x60);
}

TEST(Emcy, PeriodicAlternatesErrorAndReset) {
  SlaveConfig c = SlaveHarness::defaultConfig();
  c.emcyEveryMs = 200;
  SlaveHarness h(c);
  // With a 200 ms period, one second gives five frames, at 200, 400, 600, 800 and 1000 ms. Byte 3
  // counts them from 1 across both errors and resets.
  auto out = h.advance(1'000'000);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0], makeFrame(0x85, {0x00, 0xFF, 0x81, 1, 0, 0, 0, 0}));
  EXPECT_EQ(out[1], makeFrame(0x85, {0x00, 0x00, 0x00, 2, 0, 0, 0, 0}));
  EXPECT_EQ(out[4].data[3], 5);
  h.nmt(0x02);  // none while stopped
  EXPECT_TRUE(h.advance(1'000'000).empty());
}

TEST(Faults, SetSilentAnswersNothing) {
  SlaveHarness h;
  h.slave.setSilent(true);
  EXPECT_TRUE(h.send(makeRemoteFrame(0x705)).empty());
  EXPECT_TRUE(h.send(makeFrame(0x605, {0x40, 0x00, 0x10, 0x00, 0, 0, 0, 0})).empty());
  auto mark = h.link.frames.size();
  h.slave.sendEmergency(0x1000, 0x01);
  h.slave.sendPdoBurst(10);
  EXPECT_TRUE(h.since(mark).empty());
  h.slave.setSilent(false);
  EXPECT_EQ(h.send(makeRemoteFrame(0x705)).size(), 1u);
}

TEST(Faults, SilentAfterConfiguredTime) {
  SlaveConfig c = SlaveHarness::defaultConfig();
  c.silentAfterMs = 500;
  c.inputChangeMs = 50;
  SlaveHarness h(c);
  h.nmt(0x01);
  // Silence begins 500 ms after start. Until then the inputs change every 50 ms, so event TPDOs
  // still go out and guarding is still answered.
  EXPECT_FALSE(h.advance(400'000).empty());  // input changes send TPDOs
  EXPECT_EQ(h.send(makeRemoteFrame(0x705)).size(), 1u);
  h.advance(100'000);
  EXPECT_TRUE(h.advance(1'000'000).empty());
  EXPECT_TRUE(h.send(makeRemoteFrame(0x705)).empty());
  EXPECT_TRUE(h.nmt(0x81).empty());  // no boot-up either
}

TEST(Faults, PdoBurstSendsTpdo1BackToBack) {
  SlaveHarness h;
  h.slave.setDigitalInput(1, 0x5A);
  auto mark = h.link.frames.size();
  // The link accepts every frame here, so all 300 copies of TPDO1 (group 1 = 0x5A, group 2 = 0)
  // come out within this call.
  h.slave.sendPdoBurst(300);
  const auto out = h.since(mark);
  ASSERT_EQ(out.size(), 300u);
  for (const CanFrame &f : out)
    EXPECT_EQ(f, makeFrame(0x185, {0x5A, 0x00}));
}

TEST(Faults, PdoBurstRetriesFramesTheLinkRefused) {
  SlaveHarness h;
  h.link.refuse = 1;
  auto mark = h.link.frames.size();
  h.slave.sendPdoBurst(5);
  EXPECT_TRUE(h.since(mark).empty());  // first refusal stops the run
  // The refused frames are kept rather than dropped: processing during the 10 ms advance sends all
  // five.
  EXPECT_EQ(h.advance(10'000).size(), 5u);
}

TEST(Faults, PdoBurstOnEnteringOperational) {
  SlaveConfig c = SlaveHarness::defaultConfig();
  c.pdoBurst = 20;
  SlaveHarness h(c);
  const auto out = h.nmt(0x01);
  std::size_t tpdo1 = 0;
  for (const CanFrame &f : out)
    tpdo1 += f.id == 0x185 ? 1 : 0;
  EXPECT_EQ(tpdo1, 21u);  // the burst and the first event-driven transmission
}

TEST(Faults, BurstUsesFirstValidTpdoOfAnAnalogueDevice) {
  SlaveConfig c = SlaveHarness::defaultConfig();
  c.kind = DeviceKind::kAnalog;
  SlaveHarness h(c);
  auto mark = h.link.frames.size();
  h.slave.sendPdoBurst(3);
  const auto out = h.since(mark);
  ASSERT_EQ(out.size(), 3u);
  // An analogue device's TPDO1 is invalid by default, so the burst uses TPDO2 on 0x285, eight
  // bytes for four 16-bit inputs.
  EXPECT_EQ(out[0].id, 0x285u);
  EXPECT_EQ(out[0].dlc, 8);
}

TEST(Faults, InvalidNodeIdStaysOffTheBus) {
  // 0 and the ids above 127 lie outside the node range. With them there is no boot-up at the first
  // process call, no guarding reply and no effect from a start command.
  for (std::uint8_t id : {0, 128, 255}) {
    RecordingLink link;
    SlaveConfig c;
    c.nodeId = id;
    SimulatedSlave slave(c);
    slave.attach(&link);
    slave.process(0);
    slave.onFrame(makeRemoteFrame(0x700u + id), 10);
    slave.onFrame(makeFrame(0x000, {0x01, 0x00}), 20);
    EXPECT_TRUE(link.frames.empty()) << int(id);
  }
}

}  // namespace
}  // namespace hvx::devices::testing
