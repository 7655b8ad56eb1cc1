// NMT state machine, boot-up, resets, node guarding, life guarding and heartbeat.
#include <gtest/gtest.h>

#include "slave_harness.h"

namespace hvx::devices::testing {
namespace {

// Node 42 sends its boot-up, a single data byte 0 on 0x700 + 42, at the first process call and
// then sits in pre-operational. A second call at 10 µs sends nothing more.
TEST(Nmt, BootUpAtPowerOnThenPreOperational) {
  RecordingLink link;
  SlaveConfig c;
  c.nodeId = 42;
  SimulatedSlave slave(c);
  slave.attach(&link);
  EXPECT_EQ(slave.nmtState(), NmtState::kInitialising);
  slave.process(0);
  ASSERT_EQ(link.frames.size(), 1u);
  EXPECT_EQ(link.frames[0], makeFrame(0x700 + 42, {0x00}));
  EXPECT_EQ(slave.nmtState(), NmtState::kPreOperational);
  slave.process(10);
  EXPECT_EQ(link.frames.size(), 1u);  // only once
}

// The default config's node is 1, so its boot-up goes on 0x701. A frame that arrives before any
// process call sends the boot-up first, and then the start command {0x01, node 1} is applied.
TEST(Nmt, FirstFrameAlsoPowersOn) {
  RecordingLink link;
  SimulatedSlave slave(SlaveConfig{});
  slave.attach(&link);
  slave.onFrame(makeFrame(0x000, {0x01, 0x01}), 5);
  ASSERT_GE(link.frames.size(), 1u);
  EXPECT_EQ(link.frames[0], makeFrame(0x701, {0x00}));
  EXPECT_EQ(slave.nmtState(), NmtState::kOperational);
}

// The commands are passed to h.nmt in order; expected is the state after the last one.
struct Transition {
  std::vector<std::uint8_t> commands;
  NmtState expected;
};

class NmtTransitions : public ::testing::TestWithParam<Transition> {};

TEST_P(NmtTransitions, EndInState) {
  SlaveHarness h;
  for (std::uint8_t cmd : GetParam().commands)
    h.nmt(cmd);
  EXPECT_EQ(h.slave.nmtState(), GetParam().expected);
}

// 0x01 starts, 0x02 stops and 0x80 enters pre-operational. Both resets, 0x81 and 0x82, end in
// pre-operational, and the unknown command 0x55 leaves the state unchanged.
INSTANTIATE_TEST_SUITE_P(States, NmtTransitions,
                         ::testing::Values(Transition{{0x01}, NmtState::kOperational},
                                           Transition{{0x02}, NmtState::kStopped},
                                           Transition{{0x01, 0x80}, NmtState::kPreOperational},
                                           Transition{{0x02, 0x01}, NmtState::kOperational},
                                           Transition{{0x01, 0x02, 0x80},
                                                      NmtState::kPreOperational},
                                           Transition{{0x01, 0x81}, NmtState::kPreOperational},
                                           Transition{{0x02, 0x82}, NmtState::kPreOperational},
                                           Transition{{0x01, 0x55}, NmtState::kOperational}));

// The second argument of h.nmt is the addressed node: 6 is not this node (5), and 0 reaches all
// nodes.
TEST(Nmt, AddressingByNodeIdAndBroadcast) {
  SlaveHarness h;
  h.nmt(0x01, 6);  // another node
  EXPECT_EQ(h.slave.nmtState(), NmtState::kPreOperational);
  h.nmt(0x01, 0);  // all nodes
  EXPECT_EQ(h.slave.nmtState(), NmtState::kOperational);
  h.send(makeFrame(0x000, {0x02}));  // too short to be a command
  EXPECT_EQ(h.slave.nmtState(), NmtState::kOperational);
}

// Before the resets, the SYNC COB-ID 0x1005 becomes 0x81, the guard time 0x100C becomes 100 and
// digital output 1 becomes 0xA5. Each reset then shows which of these it restores.
TEST(Nmt, ResetsSendBootUpAndRestoreTheirObjects) {
  SlaveHarness h;
  h.nmt(0x01);
  ASSERT_EQ(h.downloadU8(0x6200, 1, 0xA5), 0u);  // SDO works in operational
  ASSERT_EQ(h.downloadU32(0x1005, 0, 0x81), 0u);
  ASSERT_EQ(h.download(0x100C, 0, {100, 0}).abortCode, 0u);

  // Reset communication: communication objects back, outputs kept.
  auto out = h.nmt(0x82);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], makeFrame(0x705, {0x00}));
  EXPECT_EQ(h.uploadU32(0x1005, 0), 0x80u);
  EXPECT_EQ(h.uploadU32(0x100C, 0), 0u);
  EXPECT_EQ(h.slave.digitalOutput(1), 0xA5);

  // Reset node: outputs too; inputs are the outside world's and stay.
  h.slave.setDigitalInput(1, 0x3C);
  // 0x1005 is changed again so that the node reset can be seen restoring it to 0x80.
  ASSERT_EQ(h.downloadU32(0x1005, 0, 0x81), 0u);
  out = h.nmt(0x81);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], makeFrame(0x705, {0x00}));
  EXPECT_EQ(h.slave.digitalOutput(1), 0);
  EXPECT_EQ(h.uploadU32(0x1005, 0), 0x80u);
  EXPECT_EQ(h.uploadU32(0x6000, 1), 0x3Cu);
}

// An SDO upload request gets no answer, but the guarding request does: 0x04 is the stopped state
// with toggle bit 0.
TEST(Nmt, StoppedNodeIgnoresSdoButAnswersGuarding) {
  SlaveHarness h;
  h.nmt(0x02);
  EXPECT_TRUE(h.send(makeFrame(0x605, {0x40, 0x00, 0x10, 0x00, 0, 0, 0, 0})).empty());
  auto out = h.send(makeRemoteFrame(0x705, 1));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], makeFrame(0x705, {0x04}));
}

TEST(Nmt, StopAbandonsSdoTransferInProgress) {
  SlaveHarness h;
  // An upload of 0x1008 sub 0 is started. After the stop and the return to pre-operational, the
  // segment request 0x60 is aborted with 0x05040001, which shows the stop ended the transfer.
  h.sdo({0x40, 0x08, 0x10, 0x00});
  h.nmt(0x02);
  EXPECT_TRUE(h.advance(3'000'000).empty());  // no time-out abort from a stopped node
  h.nmt(0x80);
  CanFrame f = h.sdo({0x60});
  EXPECT_EQ(SlaveHarness::abortOf(f).abortCode, 0x05040001u);
}

TEST(Guarding, ToggleAlternatesAndStateFollowsNmt) {
  SlaveHarness h;
  std::vector<std::uint8_t> replies;
  auto guard = [&] {
    auto out = h.send(makeRemoteFrame(0x705, 1));
    EXPECT_EQ(out.size(), 1u);
    if (!out.empty()) {
      EXPECT_EQ(out[0].dlc, 1);
      replies.push_back(out[0].data[0]);
    }
  };
  guard();
  guard();
  h.nmt(0x01);
  guard();
  h.nmt(0x02);
  guard();
  h.nmt(0x82);  // reset communication: toggle starts at 0 again
  guard();
  // Each reply holds the state in bits 0–6 and the toggle in bit 7. 0x7F and 0xFF are
  // pre-operational with toggle 0 and 1, 0x05 is operational (toggle 0), 0x84 is stopped (toggle
  // 1), and 0x7F returns after the reset.
  EXPECT_EQ(replies, (std::vector<std::uint8_t>{0x7F, 0xFF, 0x05, 0x84, 0x7F}));
  // A data frame on the guarding COB-ID is not a request.
  EXPECT_TRUE(h.send(makeFrame(0x705, {0})).empty());
}

// A guard time of 100 ms times a life time factor of 3 gives 300 ms. The life guarding timer
// starts only with the first guarding request.
TEST(Guarding, LifeGuardingEventAndRecoveryAsEmcy) {
  SlaveHarness h;
  ASSERT_EQ(h.download(0x100C, 0, {100, 0}).abortCode, 0u);  // 100 ms
  ASSERT_EQ(h.downloadU8(0x100D, 0, 3), 0u);                 // life time 300 ms
  EXPECT_TRUE(h.advance(1'000'000).empty());                 // not guarded yet: no event
  h.send(makeRemoteFrame(0x705));
  EXPECT_TRUE(h.advance(290'000).empty());
  // The request came at the start of the 290 ms wait, so the 300 ms run out inside this 20 ms
  // step. One EMCY follows, with code 0x8130 low byte first and register 0x11.
  auto out = h.advance(20'000);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], makeFrame(0x85, {0x30, 0x81, 0x11, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(h.advance(1'000'000).empty());  // reported once
  out = h.send(makeRemoteFrame(0x705));
  ASSERT_EQ(out.size(), 2u);  // guarding reply, then the error reset
  EXPECT_EQ(out[1], makeFrame(0x85, {0, 0, 0, 0, 0, 0, 0, 0}));
}

// Heartbeats need a non-zero 0x1017. There are none in the first 2 s, two per second at 500 ms,
// each carrying the current state, and none after 0 is written.
TEST(Heartbeat, ProducedWithStateWhenTimeSet) {
  SlaveHarness h;
  EXPECT_TRUE(h.advance(2'000'000).empty());
  ASSERT_EQ(h.download(0x1017, 0, {0xF4, 0x01}).abortCode, 0u);  // 500 ms
  h.nmt(0x01);
  auto out = h.advance(1'000'000);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], makeFrame(0x705, {0x05}));
  h.nmt(0x02);
  out = h.advance(500'000);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], makeFrame(0x705, {0x04}));
  h.nmt(0x80);
  ASSERT_EQ(h.download(0x1017, 0, {0, 0}).abortCode, 0u);
  EXPECT_TRUE(h.advance(2'000'000).empty());
}

// The producer heartbeat time after power-on and every reset: the configured
// one, 1000 ms for a strict device that names none.
TEST(Heartbeat, ConfiguredTimeIsTheTimeAfterReset) {
  // heartbeatMs and strict go into the config; expected is the 0x1017 value in milliseconds.
  struct Case {
    std::uint16_t heartbeatMs;
    bool strict;
    std::uint16_t expected;
  };
  for (const Case &k :
       {Case{0, false, 0}, Case{200, false, 200}, Case{0, true, 1000}, Case{250, true, 250}}) {
    SCOPED_TRACE(::testing::Message() << k.heartbeatMs << (k.strict ? " strict" : ""));
    SlaveConfig c = SlaveHarness::defaultConfig();
    c.heartbeatMs = k.heartbeatMs;
    c.strict = k.strict;
    SlaveHarness h(c);
    // 0x1017 is a 16-bit value stored low byte first, so 1000 becomes {0xE8, 0x03}.
    const std::vector<std::uint8_t> value{static_cast<std::uint8_t>(k.expected),
                                          static_cast<std::uint8_t>(k.expected >> 8)};
    EXPECT_EQ(h.upload(0x1017, 0).value, value);
    // 16 ms is written so that the reset communication has to put the configured value back.
    ASSERT_EQ(h.download(0x1017, 0, {0x10, 0x00}).abortCode, 0u);
    h.nmt(0x82);  // reset communication restores it
    EXPECT_EQ(h.upload(0x1017, 0).value, value);
    if (k.expected == 0) {
      EXPECT_TRUE(h.advance(2'000'000).empty());
      continue;
    }
    // Boot-up, then one heartbeat per producer time with the state.
    const Micros period = static_cast<Micros>(k.expected) * 1000;
    // For 1000 ms, 999'999 µs pass with no frame, and the next microsecond brings exactly one
    // heartbeat, 0x7F for pre-operational.
    EXPECT_TRUE(h.advance(period - 1).empty());
    auto out = h.advance(1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], makeFrame(0x705, {0x7F}));
    h.nmt(0x01);
    out = h.advance(period);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], makeFrame(0x705, {0x05}));
  }
}

TEST(Heartbeat, StrictDeviceDoesNotAnswerGuarding) {
  SlaveConfig c = SlaveHarness::defaultConfig();
  c.strict = true;
  SlaveHarness h(c);
  ASSERT_EQ(h.download(0x100C, 0, {100, 0}).abortCode, 0u);
  ASSERT_EQ(h.downloadU8(0x100D, 0, 3), 0u);
  // 0x7F is not sent as a command. It marks the first pass, which checks guarding in
  // pre-operational before any NMT command.
  for (std::uint8_t command : {0x7F, 0x01, 0x02}) {
    if (command != 0x7F) h.nmt(command);
    EXPECT_TRUE(h.send(makeRemoteFrame(0x705, 1)).empty()) << int{command};
  }
  // Ignored requests start no life guarding either: only heartbeats follow.
  for (const CanFrame &f : h.advance(3'000'000)) {
    // The node is left stopped after the loop, so every heartbeat in these 3 s carries 0x04.
    EXPECT_EQ(f.id, 0x705u);
    EXPECT_EQ(f.data[0], 0x04);
  }
}

}  // namespace
}  // namespace hvx::devices::testing
