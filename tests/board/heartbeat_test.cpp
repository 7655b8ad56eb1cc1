// The firmware as heartbeat consumer, and what it makes of the frames on
// 0x700 + node: heartbeats, boot-ups and guarding answers.
#include <algorithm>
#include <optional>

#include "firmware/error_control.h"
#include "firmware_fixture.h"

namespace hvx::testing {
namespace {

constexpr can::Micros kHeartbeat = 50'000;  // consumer time 75 ms
constexpr std::uint16_t kHeartbeatMs = 50;

// The EMCY record the master raises for a node on its default EMCY COB-ID.
Bytes masterEmcy(std::uint8_t node, std::uint16_t code, std::uint8_t errorRegister) {
  return {node,
          static_cast<std::uint8_t>(0x80 + node),
          0x00,
          static_cast<std::uint8_t>(code),
          static_cast<std::uint8_t>(code >> 8),
          errorRegister,
          0,
          0,
          0,
          0,
          0};
}

class HeartbeatTest : public FirmwareTest {
 protected:
  // A node that sends heartbeats and does not answer guarding; with its
  // producer time in 0x1017 or (objectTime false) without that object.
  MiniSlave &heartbeatNode(std::uint8_t node, bool objectTime = true) {
    MiniSlave &s = addSlave(node);
    onLoop([&] {
      s.answersGuarding = false;
      if (objectTime) s.od[{0x1017, 0}] = {kHeartbeatMs, 0};
      s.heartbeatPeriod = kHeartbeat;
      return 0;
    });
    return s;
  }
  static std::size_t countGuardRequests(const MiniSlave &s, std::uint32_t id) {
    return static_cast<std::size_t>(
        std::count_if(s.received.begin(), s.received.end(),
                      [id](const can::CanFrame &f) { return f.rtr && f.id == id; }));
  }
  std::size_t guardRequestsTo(const MiniSlave &s, std::uint32_t id) {
    return onLoop([&] { return countGuardRequests(s, id); });
  }
  // Waits until the node has had `n` guarding requests: time counted on the
  // firmware's own schedule rather than by the test's clock.
  bool awaitGuardRequests(const MiniSlave &s, std::uint32_t id, std::size_t n) {
    return eventually([&] { return countGuardRequests(s, id) >= n; });
  }
  // The EMCY records handed to the host so far, waiting up to `limit` for `n`.
  std::vector<Bytes> emcys(std::size_t n, std::chrono::milliseconds limit) {
    std::vector<Bytes> out;
    for (const auto &sig : host_->waitSignals(n, limit)) {
      if (sig.type == TERNOX_MSG_EMCY) out.push_back(sig.area);
    }
    return out;
  }
  void setHeartbeat(MiniSlave &s, can::Micros period) {
    onLoop([&] { return s.heartbeatPeriod = period; });
  }
};

TEST_F(HeartbeatTest, StateComesFromTheLastHeartbeatWithoutAskingTheNode) {
  MiniSlave &s = heartbeatNode(2);
  startMaster();
  addNode(2);
  // Once a heartbeat came, the query answers from it, at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kHeartbeatMs / 2));
  auto st = exchange({5, 2});
  ASSERT_TRUE(st);
  EXPECT_EQ(*st, (Bytes{2, 0x05}));
  // A stop is reported at once and confirmed by the heartbeats after it.
  EXPECT_EQ(status({4, 2, 0x02}), 0);
  st = exchange({5, 2});
  ASSERT_TRUE(st);
  EXPECT_EQ(*st, (Bytes{2, 0x04}));
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kHeartbeatMs));
  st = exchange({5, 2});
  ASSERT_TRUE(st);
  EXPECT_EQ(*st, (Bytes{2, 0x04}));
  EXPECT_EQ(guardRequestsTo(s, 0x702), 0u) << "a heartbeat node was asked for its state";
  EXPECT_TRUE(emcys(1, std::chrono::milliseconds(0)).empty());
}

TEST_F(HeartbeatTest, MissedConsumerTimeRaises8130OnceAndTheNextHeartbeatResetsIt) {
  // Node 2 says its producer time in 0x1017; node 3 has no such object and
  // is watched at the rate of its heartbeats.
  MiniSlave &withObject = heartbeatNode(2);
  MiniSlave &byRate = heartbeatNode(3, false);
  startMaster();
  addNode(2);
  addNode(3);
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kHeartbeatMs));
  ASSERT_TRUE(emcys(1, std::chrono::milliseconds(0)).empty()) << "failure while heartbeats came";
  setHeartbeat(withObject, 0);
  setHeartbeat(byRate, 0);
  auto records = emcys(2, std::chrono::seconds(2));
  ASSERT_EQ(records.size(), 2u);
  std::sort(records.begin(), records.end());
  EXPECT_EQ(records[0], masterEmcy(2, 0x8130, 0x11));
  EXPECT_EQ(records[1], masterEmcy(3, 0x8130, 0x11));
  // Several consumer times later still one record each.
  EXPECT_EQ(emcys(3, std::chrono::milliseconds(5 * kHeartbeatMs)).size(), 2u);
  // While lost, the state is asked by guarding, which the node does not answer.
  EXPECT_EQ(status({5, 2}), firmware::kNodeNoAnswer);

  setHeartbeat(withObject, kHeartbeat);
  records = emcys(3, std::chrono::seconds(2));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2], masterEmcy(2, 0x0000, 0x00));
  auto st = exchange({5, 2});
  ASSERT_TRUE(st);
  EXPECT_EQ(*st, (Bytes{2, 0x05}));
  // Watched again: a second loss is a second record.
  setHeartbeat(withObject, 0);
  records = emcys(4, std::chrono::seconds(2));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[3], masterEmcy(2, 0x8130, 0x11));
}

TEST_F(HeartbeatTest, BootUpOfAnAddedNodeReachesTheHostAndSetsItsState) {
  MiniSlave &s = heartbeatNode(2);
  addSlave(5);  // not added: its boot-up is not the host's business
  startMaster();
  addNode(2);
  loop_.runSync([&] { slaves_[1]->sendFrame(can::makeFrame(0x705, {0x00})); });
  EXPECT_EQ(status({4, 2, 0x81}), 0);  // reset node: boot-up
  auto records = emcys(1, std::chrono::seconds(2));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], (Bytes{2, 0x02, 0x07, 0, 0, 0, 0, 0, 0, 0, 0}));
  auto st = exchange({5, 2});
  ASSERT_TRUE(st);
  EXPECT_EQ(*st, (Bytes{2, 0x7F}));
  EXPECT_EQ(onLoop([&] { return s.state; }), 0x7F);  // not started again
  // Relearnt and still watched: its loss is reported.
  setHeartbeat(s, 0);
  records = emcys(2, std::chrono::seconds(2));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1], masterEmcy(2, 0x8130, 0x11));
}

TEST_F(HeartbeatTest, ANodeLostAndRebootedIsReportedBackByItsFirstHeartbeat) {
  MiniSlave &s = heartbeatNode(2);
  startMaster();
  addNode(2);
  setHeartbeat(s, 0);
  auto records = emcys(1, std::chrono::seconds(2));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], masterEmcy(2, 0x8130, 0x11));
  // It reboots: boot-up record, then the master learns it anew. A command
  // queued after the boot-up runs once that learning is done.
  EXPECT_EQ(status({4, 2, 0x81}), 0);
  records = emcys(2, std::chrono::seconds(2));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1], (Bytes{2, 0x02, 0x07, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(status({5, 2}), firmware::kNodeNoAnswer);  // still lost: asked by guarding
  setHeartbeat(s, kHeartbeat);
  records = emcys(3, std::chrono::seconds(2));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2], masterEmcy(2, 0x0000, 0x00));
}

TEST_F(HeartbeatTest, GuardingIsRefusedToANodeThatOnlySendsHeartbeats) {
  MiniSlave &only = heartbeatNode(2);
  MiniSlave &both = heartbeatNode(3);
  onLoop([&] { return both.answersGuarding = true; });
  startMaster();
  addNode(2);
  addNode(3);
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kHeartbeatMs));
  EXPECT_EQ(status({13, 2, 10, 0, 2}), firmware::kHeartbeatNoGuarding);
  EXPECT_EQ(onLoop([&] { return only.writes.size(); }), 0u);  // 0x100C, 0x100D untouched
  const std::size_t probes = guardRequestsTo(only, 0x702);
  std::this_thread::sleep_for(std::chrono::milliseconds(5 * kHeartbeatMs));
  EXPECT_EQ(guardRequestsTo(only, 0x702), probes) << "guarding requests after the refusal";

  // A node that answers guarding as well is guarded, and stays un-failed
  // over two life times (guard time 100 ms, factor 3: a loaded machine's
  // stalls stay well below the life time).
  EXPECT_EQ(status({13, 3, 100, 0, 3}), 0);
  const std::size_t before = guardRequestsTo(both, 0x703);
  EXPECT_TRUE(awaitGuardRequests(both, 0x703, before + 7));
  EXPECT_TRUE(emcys(1, std::chrono::milliseconds(0)).empty());
}

TEST_F(HeartbeatTest, AnsweringGuardedNodeStaysUnfailedOverManyLifeTimes) {
  MiniSlave &s = addSlave(4);
  startMaster();
  addNode(4);
  EXPECT_EQ(status({13, 4, 100, 0, 3}), 0);  // life time 300 ms
  // Ten requests: three life times answered.
  ASSERT_TRUE(awaitGuardRequests(s, 0x704, 10));
  EXPECT_TRUE(emcys(1, std::chrono::milliseconds(0)).empty());
  // Its state still comes from its guarding answer, not from a boot-up.
  auto st = exchange({5, 4});
  ASSERT_TRUE(st);
  EXPECT_EQ(*st, (Bytes{4, 0x05}));
}

TEST_F(HeartbeatTest, BootUpIsNoAnswerToAStateQuery) {
  MiniSlave &s = addSlave(6);
  startMaster();
  addNode(6);
  onLoop([&] { return s.answersGuarding = false; });
  // The boot-up comes while the query waits: the query still has no answer.
  loop_.post([this] { firmware_->command({5, 6}, loop_.now()); });
  ASSERT_TRUE(eventually([&] { return !s.received.empty() && s.received.back().rtr; }));
  loop_.runSync([&] { s.sendFrame(can::makeFrame(0x706, {0x00})); });
  auto st = host_->nextReply();
  ASSERT_TRUE(st);
  EXPECT_EQ(*st, Bytes{firmware::kNodeNoAnswer});
  // The boot-up itself reached the host.
  auto records = emcys(1, std::chrono::seconds(1));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], (Bytes{6, 0x06, 0x07, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Error control on its own, on simulated time: which frames on 0x700 + node
// it takes, and what each one does.
class ErrorControlFrames : public ::testing::Test {
 protected:
  ErrorControlFrames()
      : control_(
            {.send = [this](const can::CanFrame &f) { return sent_.push_back(f), true; },
             .download = [](std::uint8_t, std::uint16_t, std::uint8_t, Bytes,
                            firmware::SdoClient::Callback) {},
             .emcy =
                 [this](const firmware::EmcyRecord &r) { emcys_.emplace_back(r.begin(), r.end()); },
             .bootedUp = [this](std::uint8_t node) { bootUps_.push_back(node); },
             .now = [] { return can::Micros{0}; }},
            nodes_, 200'000) {
    nodes_[5].id = 5;
    nodes_[5].emcyCobId = 0x0A5;  // not the default: records must use the learnt one
    nodes_[5].nmtState = 0x05;
  }
  static can::CanFrame frame(std::uint32_t id, Bytes data) {
    can::CanFrame f;
    f.id = id;
    f.dlc = static_cast<std::uint8_t>(data.size());
    std::copy(data.begin(), data.end(), f.data.begin());
    return f;
  }
  // The state query's answer if it came at once, without a request on the bus.
  std::optional<std::uint8_t> stateAtOnce(std::uint8_t node) {
    std::optional<std::uint8_t> answer;
    const std::size_t before = sent_.size();
    control_.queryState(node, 0, [&](std::optional<std::uint8_t> s) { answer = s; });
    return sent_.size() == before ? answer : std::nullopt;
  }

  firmware::NodeTable nodes_;
  std::vector<can::CanFrame> sent_;
  std::vector<Bytes> emcys_;
  std::vector<std::uint8_t> bootUps_;
  firmware::ErrorControl control_;
};

TEST_F(ErrorControlFrames, TakesOnlyItsFramesAndTellsBootUpsFromHeartbeats) {
  struct Case {
    const char *what;
    can::CanFrame frame;
    bool taken;
    bool bootUp;
    std::optional<std::uint8_t> stateAfter;  // from a heartbeat
  };
  can::CanFrame remote = frame(0x705, {});
  remote.rtr = true;
  can::CanFrame extended = frame(0x705, {0x00});
  extended.extended = true;
  const Case cases[] = {
      {"boot-up of an added node", frame(0x705, {0x00}), true, true, std::nullopt},
      {"two bytes are no boot-up", frame(0x705, {0x00, 0x00}), true, false, std::nullopt},
      {"boot-up of a node not added", frame(0x706, {0x00}), true, false, std::nullopt},
      {"heartbeat", frame(0x705, {0x04}), true, false, 0x04},
      {"toggled answer is no heartbeat", frame(0x705, {0x84}), true, false, std::nullopt},
      {"empty frame", frame(0x705, {}), false, false, std::nullopt},
      {"remote request", remote, false, false, std::nullopt},
      {"29-bit identifier", extended, false, false, std::nullopt},
      {"0x700: no node", frame(0x700, {0x00}), false, false, std::nullopt},
      {"0x780: past the last node", frame(0x780, {0x00}), false, false, std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    control_.clear();
    nodes_[5].nmtState = 0x05;
    emcys_.clear();
    bootUps_.clear();
    EXPECT_EQ(control_.onFrame(c.frame, 1000), c.taken);
    EXPECT_EQ(bootUps_.size(), c.bootUp ? 1u : 0u);
    if (c.bootUp) {
      ASSERT_EQ(emcys_.size(), 1u);
      EXPECT_EQ(emcys_[0], (Bytes{5, 0x05, 0x07, 0, 0, 0, 0, 0, 0, 0, 0}));
      EXPECT_EQ(nodes_[5].nmtState, 0x7F);
    } else {
      EXPECT_TRUE(emcys_.empty());
    }
    EXPECT_EQ(stateAtOnce(5), c.stateAfter);
    if (c.stateAfter) {
      EXPECT_EQ(nodes_[5].nmtState, *c.stateAfter);
    }
  }
}

TEST_F(ErrorControlFrames, MissedHeartbeatRaisesOnTheLearntEmcyCobIdAndItsReturnResets) {
  control_.watch(5, 100, 0);  // consumer time 150 ms
  EXPECT_EQ(control_.process(150'000), 150'001);
  EXPECT_TRUE(emcys_.empty());
  control_.process(150'001);
  control_.process(400'000);  // once, not again
  ASSERT_EQ(emcys_.size(), 1u);
  EXPECT_EQ(emcys_[0], (Bytes{5, 0xA5, 0x00, 0x30, 0x81, 0x11, 0, 0, 0, 0, 0}));
  EXPECT_EQ(stateAtOnce(5), std::nullopt) << "a lost node's old state";
  control_.onFrame(frame(0x705, {0x05}), 410'000);
  ASSERT_EQ(emcys_.size(), 2u);
  EXPECT_EQ(emcys_[1], (Bytes{5, 0xA5, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace hvx::testing
