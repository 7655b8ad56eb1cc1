// The SocketCAN port driven through a SOCK_SEQPACKET socket pair standing in
// for the kernel's CAN_RAW socket (this machine's kernel may have no
// SocketCAN), plus the real thing on a CAN interface where one exists.
#include "can/socketcan/socketcan_port.h"

#include <gtest/gtest.h>
#include <linux/can.h>
#include <linux/can/error.h>
#include <linux/can/raw.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "can/socketcan/socketcan_frame.h"
#include "can/socketcan/wire_order.h"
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

// The reader's ordering of what the socket returns, on made-up stamps and
// read times: the port's own frames (requests, 0x601) and other programs'
// frames (answers, 0x581) as the kernel may queue them on the port's socket.
class SocketCanWireOrderTest : public ::testing::Test {
 protected:
  static constexpr auto kHold = std::chrono::milliseconds(5);
  using Clock = WireOrder::Clock;

  static CanFrame request(std::uint8_t n) { return makeFrame(0x601, {n}); }
  static CanFrame answer(std::uint8_t n) { return makeFrame(0x581, {n}); }
  // Reads one frame at `readAt` and returns what may be handed over then.
  std::vector<CanFrame> read(const CanFrame &frame, Micros stamp, bool own,
                             Clock::time_point readAt) {
    order_.received({frame, stamp, own}, readAt);
    return releaseAt(readAt);
  }
  std::vector<CanFrame> releaseAt(Clock::time_point now) {
    std::vector<ReceivedFrame> out;
    order_.release(now, out);
    std::vector<CanFrame> frames;
    for (const ReceivedFrame &r : out)
      frames.push_back(r.frame);
    return frames;
  }

  WireOrder order_{kHold};
  const Clock::time_point t0_ = Clock::now();
};

TEST_F(SocketCanWireOrderTest, NothingOnItsWayHandsFramesOverAsRead) {
  // Not even frames whose stamps disagree with their reading order are held.
  EXPECT_EQ(read(answer(2), 2000, false, t0_), std::vector{answer(2)});
  EXPECT_EQ(read(answer(1), 1000, false, t0_), std::vector{answer(1)});
  EXPECT_EQ(order_.nextRelease(), Clock::time_point::max());
  // Nor the frames of a send that was refused.
  order_.sending(request(3), 3000);
  order_.notSent(request(3));
  EXPECT_EQ(read(answer(4), 4000, false, t0_), std::vector{answer(4)});
}

TEST_F(SocketCanWireOrderTest, AnAnswerQueuedBeforeItsRequestWaitsForIt) {
  order_.sending(request(1), 1000);
  // Stamped before the request was sent: it was on the wire first.
  EXPECT_EQ(read(answer(0), 900, false, t0_), std::vector{answer(0)});
  EXPECT_TRUE(read(answer(1), 1100, false, t0_).empty());
  EXPECT_EQ(order_.nextRelease(), t0_ + kHold);
  EXPECT_TRUE(releaseAt(t0_ + std::chrono::milliseconds(1)).empty());
  // The request comes back, stamped before the answer: both go, in wire order.
  EXPECT_EQ(read(request(1), 1010, true, t0_ + std::chrono::milliseconds(2)),
            (std::vector{request(1), answer(1)}));
  EXPECT_EQ(order_.nextRelease(), Clock::time_point::max());
  EXPECT_EQ(order_.givenUp(), 0u);
}

TEST_F(SocketCanWireOrderTest, OwnFramesReturnedOutOfSendingOrderGoInStampOrder) {
  order_.sending(request(1), 1000);
  order_.sending(request(2), 1100);
  EXPECT_TRUE(read(answer(1), 1200, false, t0_).empty());
  // The second request is back; the first, sent before, may still precede it.
  EXPECT_TRUE(read(request(2), 1150, true, t0_).empty());
  EXPECT_EQ(read(request(1), 1050, true, t0_), (std::vector{request(1), request(2), answer(1)}));
}

TEST_F(SocketCanWireOrderTest, AnOwnFrameThatNeverComesBackHoldsOnlyOnce) {
  order_.sending(request(1), 1000);
  order_.sending(request(2), 5000);
  EXPECT_TRUE(read(answer(7), 2000, false, t0_).empty());
  EXPECT_TRUE(read(answer(8), 1500, false, t0_ + std::chrono::milliseconds(1)).empty());
  EXPECT_TRUE(releaseAt(t0_ + kHold - std::chrono::microseconds(1)).empty());
  // The first frame's hold is over: it goes, and the one stamped before it
  // goes first; request 1 is given up, request 2 (sent later) is not.
  EXPECT_EQ(releaseAt(t0_ + kHold), (std::vector{answer(8), answer(7)}));
  EXPECT_EQ(order_.givenUp(), 1u);
  EXPECT_EQ(read(answer(9), 4000, false, t0_ + kHold), std::vector{answer(9)});
  EXPECT_TRUE(read(answer(10), 6000, false, t0_ + kHold).empty());
  // The interface went down: nothing on its way will come.
  order_.forgetSent();
  EXPECT_EQ(releaseAt(t0_ + kHold), std::vector{answer(10)});
  EXPECT_EQ(order_.givenUp(), 2u);
}

TEST_F(SocketCanWireOrderTest, AFloodHoldsNoMoreThanItsLimit) {
  order_.sending(request(1), 0);
  auto nth = [](std::size_t i) { return makeFrame(0x181 + i / 256, {std::uint8_t(i % 256)}); };
  for (std::size_t i = 0; i < WireOrder::kMaxHeld; ++i) {
    ASSERT_TRUE(read(nth(i), static_cast<Micros>(i + 1), false, t0_).empty()) << i;
  }
  // One more: the request is given up and everything goes, in order.
  const auto out = read(nth(WireOrder::kMaxHeld), WireOrder::kMaxHeld + 1, false, t0_);
  ASSERT_EQ(out.size(), WireOrder::kMaxHeld + 1);
  for (std::size_t i = 0; i < out.size(); ++i)
    EXPECT_EQ(out[i], nth(i)) << i;
  EXPECT_EQ(order_.givenUp(), 1u);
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
// default); without one these tests report as skipped.
std::string testInterface() {
  const char *env = std::getenv("HVX_SOCKETCAN_IF");
  return env != nullptr ? env : "vcan0";
}

#define SKIP_WITHOUT_INTERFACE(ifname)                                                        \
  if (::if_nametoindex((ifname).c_str()) == 0) {                                              \
    GTEST_SKIP() << "no CAN interface '" << (ifname)                                          \
                 << "' on this machine (create one: ip link add dev vcan0 type vcan && "      \
                    "ip link set up vcan0; or set HVX_SOCKETCAN_IF; tests/vm runs them in a " \
                    "virtual machine)";                                                       \
  }

// A raw socket on the interface that sees every frame with the kernel's time,
// as candump does.
class Observer {
 public:
  explicit Observer(const std::string &ifname) {
    fd_ = ::socket(PF_CAN, SOCK_RAW | SOCK_CLOEXEC, CAN_RAW);
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    struct sockaddr_can addr {};
    addr.can_family = AF_CAN;
    addr.can_ifindex = static_cast<int>(::if_nametoindex(ifname.c_str()));
    ::bind(fd_, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr);
    struct timeval timeout = {2, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  }
  ~Observer() { ::close(fd_); }
  // The next frame and its kernel time in microseconds since 1970.
  std::optional<std::pair<CanFrame, Micros>> next() {
    struct can_frame raw;
    struct iovec iov = {&raw, sizeof raw};
    alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(struct timespec))];
    struct msghdr msg {};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    if (::recvmsg(fd_, &msg, 0) != static_cast<ssize_t>(sizeof raw)) return std::nullopt;
    const struct cmsghdr *c = CMSG_FIRSTHDR(&msg);
    if (c == nullptr || c->cmsg_type != SCM_TIMESTAMPNS) return std::nullopt;
    struct timespec ts;
    std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
    return std::make_pair(*fromSocketCan(raw),
                          static_cast<Micros>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000);
  }

 private:
  int fd_ = -1;
};

// Answers every frame whose identifier is `request` with one on `answer`
// from inside onFrame, as a quick device would.
class AnsweringStation : public RecordingStation {
 public:
  AnsweringStation(std::uint32_t request, std::uint32_t answer)
      : request_(request), answer_(answer) {}
  void onFrame(const CanFrame &frame, Micros now) override {
    RecordingStation::onFrame(frame, now);
    if (frame.id == request_) send(makeFrame(answer_, {frame.data[0]}));
  }

 private:
  std::uint32_t request_, answer_;
};

TEST(SocketCanPortInterface, TwoPortsOnOneInterfaceExchangeFrames) {
  const std::string ifname = testInterface();
  SKIP_WITHOUT_INTERFACE(ifname);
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

// The port's own frames reach its other stations from the kernel, in their
// place by the kernel's receive times (an answer never before its request,
// even when the kernel queues it first), each with that time; the sender
// never gets its own frames back. (On vcan with several CPUs, frames sent at
// the same moment from two CPUs may reach two sockets in either order, so the
// observer's order is not compared; their stamps are.)
TEST(SocketCanPortInterface, OwnFramesFromTheKernelWithTheKernelsTime) {
  const std::string ifname = testInterface();
  SKIP_WITHOUT_INTERFACE(ifname);
  TestLoop loopA, loopB;  // two boards: the answers come from another thread
  std::string error;
  auto a = SocketCanPort::open(ifname, loopA.poster(), loopA.clock(), error);
  ASSERT_NE(a, nullptr) << error;
  auto b = SocketCanPort::open(ifname, loopB.poster(), loopB.clock(), error);
  ASSERT_NE(b, nullptr) << error;
  Observer observer(ifname);
  RecordingStation master, trace;
  AnsweringStation device(0x601, 0x581);
  loopA.call([&] { a->attach(&master); });
  loopB.call([&] { b->attach(&device); });
  // The kernel turns receive stamping on for the machine a moment after the
  // first socket asks, and until then stamps some frames only when they are
  // read: a first exchange lets it settle.
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(loopA.call([&] { return master.send(makeFrame(0x100, {std::uint8_t(i)})); }));
    ASSERT_TRUE(observer.next());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(waitFor([&] { return device.count() == 20; }));
  loopA.call([&] { a->attach(&trace); });

  constexpr int kRequests = 100;  // the observer reads afterwards: its buffer holds 200
  for (int i = 0; i < kRequests; ++i) {
    ASSERT_TRUE(loopA.call([&] { return master.send(makeFrame(0x601, {std::uint8_t(i)})); }));
    if (i % 10 == 0) {
      ASSERT_TRUE(waitFor([&] { return trace.count() >= std::size_t(2 * i); }));
    }
  }
  ASSERT_TRUE(waitFor([&] { return trace.count() == 2 * kRequests; })) << trace.count();

  // Every frame is unique: its identifier and first byte name it.
  auto key = [](const CanFrame &f) { return f.id * 256 + f.data[0]; };
  std::map<std::uint32_t, Micros> wireTime;
  while (wireTime.size() < 2 * kRequests) {
    auto seen = observer.next();
    ASSERT_TRUE(seen) << "the observer saw " << wireTime.size() << " frames";
    wireTime[key(seen->first)] = seen->second;
  }
  const auto frames = trace.frames();
  const auto times = trace.times();
  std::vector<int> requestAt(kRequests, -1);
  std::ostringstream outOfOrder;    // every frame handed over against the stamps
  Micros latestBefore = INT64_MIN;  // the latest stamp handed over so far
  for (std::size_t i = 0; i < frames.size(); ++i) {
    ASSERT_EQ(wireTime.count(key(frames[i])), 1u) << "frame " << i << " never on the wire";
    EXPECT_EQ(times[i] + a->wallClockOrigin(), wireTime[key(frames[i])]) << "frame " << i;
    const int k = frames[i].data[0];
    if (frames[i].id == 0x601) {
      requestAt[k] = static_cast<int>(i);
      // Nothing stamped after one of the port's own frames goes before it.
      // (Two answers may reach the socket against their stamps; the port
      // cannot tell, and does not reorder them.)
      if (latestBefore > times[i]) {
        outOfOrder << "\nrequest " << k << " (frame " << i << ", stamped " << times[i]
                   << ") handed over after a frame stamped " << latestBefore;
      }
    } else if (requestAt[k] < 0) {
      outOfOrder << "\nanswer " << k << " (frame " << i << ", stamped " << times[i]
                 << ") handed over before its request";
    }
    latestBefore = std::max(latestBefore, times[i]);
  }
  // A request the kernel takes longer than the port's hold to return (a host
  // too busy to run the CPU that was handing it to the sockets) is given up,
  // and its answer may then go first: the port says so. Frames out of order
  // without that, or many own frames given up, are the port's fault.
  const std::uint64_t givenUp = a->ownFramesGivenUp();
  if (givenUp == 0) {
    EXPECT_TRUE(outOfOrder.str().empty()) << outOfOrder.str();
  } else {
    std::printf("note: %llu own frames came back later than the hold%s\n",
                static_cast<unsigned long long>(givenUp), outOfOrder.str().c_str());
  }
  EXPECT_LE(givenUp, 10u) << "own frames not recognised when they came back";
  const auto own = master.frames();
  EXPECT_EQ(own.size(), std::size_t(kRequests));
  EXPECT_TRUE(std::all_of(own.begin(), own.end(), [](const CanFrame &f) { return f.id == 0x581; }));
  loopA.call([&] { a.reset(); });
  loopB.call([&] { b.reset(); });
}

// Takes an interface down, up and away, as an administrator or an unplugged
// adapter does. It makes an interface of its own, so it needs root and runs
// only where HVX_SOCKETCAN_MANAGE=1 says so (the test machine).
TEST(SocketCanPortInterface, InterfaceDownUpAndDeleted) {
  if (std::getenv("HVX_SOCKETCAN_MANAGE") == nullptr) {
    GTEST_SKIP() << "set HVX_SOCKETCAN_MANAGE=1 to let the test add and delete vcan interfaces";
  }
  const std::string ifname = "hvxvcan9";
  auto ip = [&](const std::string &args) {
    return std::system(("ip link " + args + " >/dev/null 2>&1").c_str()) == 0;
  };
  ip("del " + ifname);
  ASSERT_TRUE(ip("add dev " + ifname + " type vcan"));  // left down
  TestLoop loop;
  std::string error;
  auto port = SocketCanPort::open(ifname, loop.poster(), loop.clock(), error);
  ASSERT_NE(port, nullptr) << error;
  RecordingStation station;
  loop.call([&] { port->attach(&station); });
  EXPECT_EQ(port->state(), BusState::kNoInterface) << "a down interface at start";
  EXPECT_FALSE(loop.call([&] { return station.send(makeFrame(0x100, {1})); }));

  ASSERT_TRUE(ip("set up " + ifname));
  ASSERT_TRUE(waitFor([&] { return port->state() == BusState::kErrorActive; }));
  Observer observer(ifname);
  EXPECT_TRUE(loop.call([&] { return station.send(makeFrame(0x100, {2})); }));
  auto seen = observer.next();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->first, makeFrame(0x100, {2}));

  ASSERT_TRUE(ip("set down " + ifname));
  ASSERT_TRUE(waitFor([&] { return port->state() == BusState::kNoInterface; }));
  EXPECT_FALSE(loop.call([&] { return station.send(makeFrame(0x100, {3})); }));
  ASSERT_TRUE(ip("set up " + ifname));
  ASSERT_TRUE(waitFor([&] { return port->state() == BusState::kErrorActive; }));
  EXPECT_TRUE(loop.call([&] { return station.send(makeFrame(0x100, {4})); }));

  ASSERT_TRUE(ip("del " + ifname));
  ASSERT_TRUE(waitFor([&] { return port->state() == BusState::kNoInterface; }));
  EXPECT_FALSE(loop.call([&] { return station.send(makeFrame(0x100, {5})); }));
  // A new interface of the same name is not taken over: the socket was bound
  // to the old one.
  ASSERT_TRUE(ip("add dev " + ifname + " type vcan"));
  ASSERT_TRUE(ip("set up " + ifname));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(port->state(), BusState::kNoInterface);
  loop.call([&] { port.reset(); });  // must not hang
  ip("del " + ifname);
  EXPECT_EQ(station.count(), 0u) << "its own frames never come back to the sender";
}

}  // namespace
}  // namespace hvx::can
