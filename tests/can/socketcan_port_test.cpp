// The SocketCAN port driven through a SOCK_SEQPACKET socket pair standing in
// for the kernel's CAN_RAW socket (this machine's kernel may have no
// SocketCAN), plus the real thing on a CAN interface where one exists.
#include "can/socketcan/socketcan_port.h"

#include <gtest/gtest.h>
#include <linux/can/error.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "can/socketcan/socketcan_frame.h"
#include "recording_station.h"
#include "test_loop.h"

namespace hvx::can {
namespace {

using test::RecordingStation;
using test::TestLoop;
using test::waitFor;

class SocketCanPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
    kernel_ = fds[1];
    port_ = SocketCanPort::adopt(fds[0], "pair0", loop_.poster(), loop_.clock());
    loop_.call([&] {
      port_->attach(&firmware_);
      port_->attach(&other_);
    });
  }
  void TearDown() override {
    loop_.call([&] { port_.reset(); });
    if (kernel_ >= 0) ::close(kernel_);
  }

  void kernelSends(const struct can_frame &raw) {
    ASSERT_EQ(::send(kernel_, &raw, sizeof raw, 0), static_cast<ssize_t>(sizeof raw));
  }
  void kernelSends(const CanFrame &frame) { kernelSends(*toSocketCan(frame)); }
  void kernelSendsError(canid_t cls, std::uint8_t controller = 0) {
    struct can_frame err;
    std::memset(&err, 0, sizeof err);
    err.can_id = CAN_ERR_FLAG | cls;
    err.can_dlc = CAN_ERR_DLC;
    err.data[1] = controller;
    kernelSends(err);
  }
  std::optional<CanFrame> kernelReceives() {
    struct can_frame raw;
    const ssize_t n = ::recv(kernel_, &raw, sizeof raw, MSG_DONTWAIT);
    if (n != static_cast<ssize_t>(sizeof raw)) return std::nullopt;
    return fromSocketCan(raw);
  }
  bool firmwareSends(const CanFrame &frame) {
    return loop_.call([&] { return firmware_.send(frame); });
  }

  TestLoop loop_;
  int kernel_ = -1;
  std::unique_ptr<SocketCanPort> port_;
  RecordingStation firmware_;
  RecordingStation other_;
};

TEST_F(SocketCanPortTest, FramesFromTheInterfaceReachEveryStationInOrder) {
  for (std::uint8_t i = 0; i < 100; ++i)
    kernelSends(makeFrame(0x180 + (i % 4), {i}));
  ASSERT_TRUE(waitFor([&] { return firmware_.count() == 100 && other_.count() == 100; }));
  const auto frames = firmware_.frames();
  for (std::uint8_t i = 0; i < 100; ++i) {
    EXPECT_EQ(frames[i], makeFrame(0x180 + (i % 4), {i}));
  }
  EXPECT_EQ(other_.frames(), frames);
}

TEST_F(SocketCanPortTest, TransmitGoesToTheInterfaceAndTheOtherStationsButNotBack) {
  const CanFrame sync = makeFrame(0x080, {});
  ASSERT_TRUE(firmwareSends(sync));
  ASSERT_TRUE(waitFor([&] { return other_.count() == 1; }));
  EXPECT_EQ(other_.frames()[0], sync);
  EXPECT_EQ(kernelReceives(), sync);
  loop_.call([] {});  // anything still queued on the loop has run
  EXPECT_EQ(firmware_.count(), 0u);
}

TEST_F(SocketCanPortTest, TransmitRefusesAFrameThatCannotTravel) {
  CanFrame bad = makeFrame(0x900, {1});
  EXPECT_FALSE(firmwareSends(bad));
  EXPECT_FALSE(kernelReceives());
}

TEST_F(SocketCanPortTest, FullTransmitQueueRefusesInsteadOfBlocking) {
  // Nobody reads the kernel side: the socket's buffer fills up.
  int sent = 0;
  const bool refused = loop_.call([&] {
    for (int i = 0; i < 100000; ++i) {
      if (!firmware_.send(makeFrame(0x200, {1, 2, 3, 4, 5, 6, 7, 8}))) return true;
      ++sent;
    }
    return false;
  });
  EXPECT_TRUE(refused);
  EXPECT_GT(sent, 0);
  EXPECT_EQ(port_->state(), BusState::kErrorActive);
}

TEST_F(SocketCanPortTest, ErrorFramesChangeTheBusStateAndBusOffRefusesTransmit) {
  kernelSendsError(CAN_ERR_CRTL, CAN_ERR_CRTL_TX_PASSIVE);
  ASSERT_TRUE(waitFor([&] { return port_->state() == BusState::kErrorPassive; }));
  EXPECT_TRUE(firmwareSends(makeFrame(0x100, {1})));

  kernelSendsError(CAN_ERR_BUSOFF);
  ASSERT_TRUE(waitFor([&] { return port_->state() == BusState::kBusOff; }));
  EXPECT_EQ(loop_.call([&] { return firmware_.currentLink()->state(); }), BusState::kBusOff);
  EXPECT_FALSE(firmwareSends(makeFrame(0x100, {2})));

  kernelSendsError(CAN_ERR_RESTARTED);
  ASSERT_TRUE(waitFor([&] { return port_->state() == BusState::kErrorActive; }));
  EXPECT_TRUE(firmwareSends(makeFrame(0x100, {3})));
  EXPECT_EQ(kernelReceives(), makeFrame(0x100, {1}));
  EXPECT_EQ(kernelReceives(), makeFrame(0x100, {3}));
  // Error frames are never handed to stations as frames.
  loop_.call([] {});
  EXPECT_EQ(firmware_.count(), 0u);
}

TEST_F(SocketCanPortTest, InterfaceGoneReadsAsNoInterfaceAndNothingHangs) {
  ::close(kernel_);
  kernel_ = -1;
  ASSERT_TRUE(waitFor([&] { return port_->state() == BusState::kNoInterface; }));
  EXPECT_FALSE(firmwareSends(makeFrame(0x100, {1})));
}

TEST_F(SocketCanPortTest, DetachedStationGetsNothingAndBitRateIsOnlyRecorded) {
  loop_.call([&] {
    firmware_.currentLink()->setBitRate(250000);
    port_->detach(&other_);
  });
  EXPECT_EQ(port_->bitRate(), 250000u);
  EXPECT_EQ(other_.currentLink(), nullptr);
  kernelSends(makeFrame(0x181, {1}));
  ASSERT_TRUE(waitFor([&] { return firmware_.count() == 1; }));
  loop_.call([] {});
  EXPECT_EQ(other_.count(), 0u);
}

TEST(SocketCanPortOpen, MissingInterfaceIsAClearError) {
  TestLoop loop;
  std::string error;
  auto port = SocketCanPort::open("hvxnosuch0", loop.poster(), loop.clock(), error);
  EXPECT_EQ(port, nullptr);
  EXPECT_NE(error.find("'hvxnosuch0'"), std::string::npos) << error;
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;

  for (const char *bad : {"", "much-too-long-name0", "a/b"}) {
    error.clear();
    EXPECT_EQ(SocketCanPort::open(bad, loop.poster(), loop.clock(), error), nullptr);
    EXPECT_NE(error.find("invalid"), std::string::npos) << error;
  }
}

TEST(SocketCanPortOpen, NonCanInterfaceIsRefused) {
  TestLoop loop;
  std::string error;
  auto port = SocketCanPort::open("lo", loop.poster(), loop.clock(), error);
  EXPECT_EQ(port, nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_NE(error.find("'lo'"), std::string::npos) << error;
}

// End to end on a real interface: HVX_SOCKETCAN_IF names it (vcan0 by
// default). Two ports on the same interface see each other's frames.
TEST(SocketCanPortInterface, TwoPortsOnOneInterfaceExchangeFrames) {
  const char *env = std::getenv("HVX_SOCKETCAN_IF");
  const std::string ifname = env != nullptr ? env : "vcan0";
  if (::if_nametoindex(ifname.c_str()) == 0) {
    GTEST_SKIP() << "no CAN interface '" << ifname
                 << "' on this machine (create one: ip link add dev vcan0 type vcan && "
                    "ip link set up vcan0; or set HVX_SOCKETCAN_IF)";
  }
  TestLoop loop;
  std::string error;
  auto a = SocketCanPort::open(ifname, loop.poster(), loop.clock(), error);
  if (a == nullptr && error.find("no SocketCAN support") != std::string::npos) {
    GTEST_SKIP() << error;
  }
  ASSERT_NE(a, nullptr) << error;
  auto b = SocketCanPort::open(ifname, loop.poster(), loop.clock(), error);
  ASSERT_NE(b, nullptr) << error;
  RecordingStation sa, sb;
  loop.call([&] {
    a->attach(&sa);
    b->attach(&sb);
  });
  ASSERT_EQ(a->state(), BusState::kErrorActive) << "interface " << ifname << " is not up";
  CanFrame ext = makeFrame(0x1ABCDEF, {1, 2, 3});
  ext.extended = true;
  ASSERT_TRUE(loop.call([&] { return sa.send(ext) && sa.send(makeRemoteFrame(0x701, 1)); }));
  ASSERT_TRUE(waitFor([&] { return sb.count() >= 2; }));
  EXPECT_EQ(sb.frames()[0], ext);
  EXPECT_EQ(sb.frames()[1], makeRemoteFrame(0x701, 1));
  loop.call([&] {
    a.reset();
    b.reset();
  });
}

}  // namespace
}  // namespace hvx::can
