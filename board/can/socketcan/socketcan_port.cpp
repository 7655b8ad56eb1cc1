#include "can/socketcan/socketcan_port.h"

#include <fcntl.h>
#include <linux/can.h>
#include <linux/can/error.h>
#include <linux/can/raw.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

#include "can/socketcan/socketcan_frame.h"
#include "can/socketcan/wire_order.h"
#include "core/board_thread_priority.h"

namespace hvx::can {

namespace {

// How often the reader looks at the interface's flags (up, carrier), so that
// an interface taken down or a controller gone bus-off without an error frame
// is still noticed.
constexpr auto kInterfaceCheckPeriod = std::chrono::milliseconds(250);
// Frames read in one go before they are handed to the loop as one task.
constexpr std::size_t kReadBatch = 64;
// Own frames remembered until the kernel returns them. Frames lost on the way
// (the interface went down) are forgotten, oldest first, beyond this.
constexpr std::size_t kMaxAwaitingEcho = 4096;
// The longest the reader holds frames that may have been on the wire after
// one of the port's own frames still on its way back (see wire_order.h).
// The kernel returns a frame within microseconds; a CPU that is taken away
// in the middle of handing a frame to the sockets, or a controller that
// confirms late, takes milliseconds.
constexpr auto kEchoHold = std::chrono::milliseconds(5);

// The kernel clock now, in microseconds since 1970: what SO_TIMESTAMPNS stamps.
Micros kernelClockNow() {
  struct timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<Micros>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::string describeErrno(int err) {
  return std::strerror(err);
}

// The receive time the kernel attached to a message, on the board's clock.
Micros kernelStamp(struct msghdr &msg, Micros wallOrigin) {
  for (struct cmsghdr *c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS &&
        c->cmsg_len >= CMSG_LEN(sizeof(struct timespec))) {
      struct timespec ts;
      std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
      return static_cast<Micros>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000 - wallOrigin;
    }
  }
  return INT64_MIN;
}

// The kernel clock at the board's time 0. The two clocks are read in turn;
// a thread preempted between the reads would place every stamp late, so the
// pair read closest together wins.
Micros measureWallOrigin(const SocketCanPort::Now &now) {
  Micros best = 0;
  Micros bestWindow = INT64_MAX;
  for (int attempt = 0; attempt < 20 && bestWindow > 2; ++attempt) {
    const Micros before = now();
    const Micros wall = kernelClockNow();
    const Micros after = now();
    if (after - before < bestWindow) {
      bestWindow = after - before;
      best = wall - (before + after) / 2;
    }
  }
  return best;
}

}  // namespace

// Link given to one attached station: its transmissions go to the socket and,
// as on a real bus, to the other stations attached to this port.
class SocketCanLink final : public CanLink {
 public:
  SocketCanLink(SocketCanPort::Core &core, CanStation *station) : core_(core), station_(station) {}
  bool transmit(const CanFrame &frame) override;
  void setBitRate(std::uint32_t bitsPerSecond) override;
  BusState state() const override;
  CanStation *station() const { return station_; }

 private:
  SocketCanPort::Core &core_;
  CanStation *station_;
};

struct SocketCanPort::Core : std::enable_shared_from_this<SocketCanPort::Core> {
  int fd = -1;
  int stopFd = -1;  // eventfd that wakes the reader to stop
  std::string name;
  // A CAN_RAW socket on a real interface: its flags can be read, and it
  // returns the port's own frames and time stamps.
  bool kernelSocket = false;
  Post post;
  Now now;
  Micros wallOrigin = 0;  // kernel clock (us since 1970) at the board's time 0
  std::atomic<BusState> state{BusState::kErrorActive};
  std::atomic<std::uint32_t> bitRate{0};
  // Own frames on their way back, and the frames held for them; a kernel
  // socket only (the sending side on the loop thread, the rest on the reader).
  WireOrder order{kEchoHold};

  // Loop thread only.
  std::vector<std::unique_ptr<SocketCanLink>> links;
  // Frames sent and not back from the kernel yet, oldest first, with their
  // sender (nullptr once it has detached).
  std::deque<std::pair<CanStation *, CanFrame>> awaitingEcho;
  bool alive = true;

  ~Core() {
    if (fd >= 0) ::close(fd);
    if (stopFd >= 0) ::close(stopFd);
  }

  // Who sent `frame`, one of this socket's own coming back: the oldest
  // matching entry (a controller with several transmit buffers may put a
  // socket's frames on the wire out of their sending order).
  CanStation *takeSender(const CanFrame &frame) {
    auto it = std::find_if(awaitingEcho.begin(), awaitingEcho.end(),
                           [&frame](const auto &entry) { return entry.second == frame; });
    if (it == awaitingEcho.end()) return nullptr;
    CanStation *sender = it->first;
    awaitingEcho.erase(it);
    return sender;
  }

  // The time a frame is handed over with: the kernel's, never later than the
  // board's clock (should the two differ: a clock step, or a stamp the
  // kernel took only when the frame was read).
  Micros stamp(Micros kernelTime) const {
    const Micros t = now();
    return kernelTime == ReceivedFrame::kNoStamp ? t : std::min(kernelTime, t);
  }

  // Hands frames to every attached station but their sender; loop thread.
  void deliver(const std::vector<ReceivedFrame> &frames, const CanStation *localSender) {
    for (const ReceivedFrame &received : frames) {
      const CanStation *sender = received.own ? takeSender(received.frame) : localSender;
      const Micros t = stamp(received.at);
      // A station may detach (itself or another) from onFrame: walk a copy.
      std::vector<CanStation *> targets;
      targets.reserve(links.size());
      for (const auto &link : links) {
        if (link->station() != sender) targets.push_back(link->station());
      }
      for (CanStation *station : targets) {
        const bool stillAttached =
            std::any_of(links.begin(), links.end(),
                        [station](const auto &l) { return l->station() == station; });
        if (stillAttached) station->onFrame(received.frame, t);
      }
    }
  }

  // Reads the interface flags: down means no interface, up without carrier
  // means the controller is bus-off; reader thread.
  void checkFlags() {
    struct ifreq ifr;
    std::memset(&ifr, 0, sizeof ifr);
    std::strncpy(ifr.ifr_name, name.c_str(), IFNAMSIZ - 1);
    if (::ioctl(fd, SIOCGIFFLAGS, &ifr) != 0) {
      state = BusState::kNoInterface;
      return;
    }
    const bool up = (ifr.ifr_flags & IFF_UP) != 0;
    const bool running = (ifr.ifr_flags & IFF_RUNNING) != 0;
    if (!up) {
      state = BusState::kNoInterface;
    } else if (!running) {
      state = BusState::kBusOff;
    } else {
      BusState s = state.load();
      if (s == BusState::kNoInterface || s == BusState::kBusOff) {
        state.compare_exchange_strong(s, BusState::kErrorActive);
      }
    }
  }
};

bool SocketCanLink::transmit(const CanFrame &frame) {
  const BusState s = core_.state.load();
  if (s == BusState::kBusOff || s == BusState::kNoInterface) return false;
  const std::optional<struct can_frame> raw = toSocketCan(frame);
  if (!raw) return false;
  // The frame as the kernel will return it (nothing beyond its length).
  const CanFrame sent = *fromSocketCan(*raw);
  if (core_.kernelSocket) core_.order.sending(sent, kernelClockNow() - core_.wallOrigin);
  const ssize_t n = ::send(core_.fd, &*raw, sizeof *raw, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n != static_cast<ssize_t>(sizeof *raw)) {
    if (core_.kernelSocket) core_.order.notSent(sent);
    if (n < 0 && (errno == ENETDOWN || errno == ENODEV || errno == ENXIO || errno == EPIPE)) {
      core_.state = BusState::kNoInterface;
    }
    // EAGAIN / ENOBUFS: the kernel's transmit queue is full; the frame is dropped.
    return false;
  }
  if (core_.kernelSocket) {
    // The other local stations get the frame when the kernel returns it, in
    // its place among the frames of the bus.
    if (core_.awaitingEcho.size() >= kMaxAwaitingEcho) core_.awaitingEcho.pop_front();
    core_.awaitingEcho.emplace_back(station_, sent);
    return true;
  }
  // No kernel to return it: the other local stations see the frame after this
  // call has returned (never from inside a station's own transmit).
  std::weak_ptr<SocketCanPort::Core> weak = core_.weak_from_this();
  CanStation *sender = station_;
  core_.post([weak, sender, frame] {
    if (auto core = weak.lock(); core && core->alive)
      core->deliver({{frame, ReceivedFrame::kNoStamp, false}}, sender);
  });
  return true;
}

void SocketCanLink::setBitRate(std::uint32_t bitsPerSecond) {
  core_.bitRate = bitsPerSecond;
}

BusState SocketCanLink::state() const {
  return core_.state.load();
}

std::unique_ptr<SocketCanPort> SocketCanPort::open(const std::string &ifname, Post post, Now now,
                                                   std::string &error) {
  const std::string what = "SocketCAN interface '" + ifname + "'";
  if (ifname.empty() || ifname.size() >= IFNAMSIZ ||
      ifname.find_first_of("/ \t\n") != std::string::npos) {
    error = "invalid SocketCAN interface name '" + ifname + "'";
    return nullptr;
  }
  const unsigned index = ::if_nametoindex(ifname.c_str());
  if (index == 0) {
    error = what + " does not exist (" + describeErrno(errno) +
            "); create it with ip link (see docs/socketcan.md)";
    return nullptr;
  }
  const int fd = ::socket(PF_CAN, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, CAN_RAW);
  if (fd < 0) {
    const int err = errno;
    error = "cannot open " + what + ": " +
            (err == EAFNOSUPPORT ? std::string("this system has no SocketCAN support")
                                 : describeErrno(err));
    return nullptr;
  }
  auto fail = [&](const std::string &message) {
    ::close(fd);
    error = message;
    return nullptr;
  };

  struct ifreq ifr;
  std::memset(&ifr, 0, sizeof ifr);
  std::strncpy(ifr.ifr_name, ifname.c_str(), IFNAMSIZ - 1);
  if (::ioctl(fd, SIOCGIFHWADDR, &ifr) == 0 && ifr.ifr_hwaddr.sa_family != ARPHRD_CAN) {
    return fail(what + " is not a CAN interface");
  }
  // Error frames tell bus-off and error-passive; the rest (bus errors,
  // lost arbitration) would only flood the reader.
  const can_err_mask_t errMask = CAN_ERR_BUSOFF | CAN_ERR_CRTL | CAN_ERR_RESTARTED;
  if (::setsockopt(fd, SOL_CAN_RAW, CAN_RAW_ERR_FILTER, &errMask, sizeof errMask) != 0) {
    return fail("cannot set the error filter on " + what + ": " + describeErrno(errno));
  }
  // The port's own frames come back in wire order; every frame carries the
  // kernel's receive time.
  const int on = 1;
  if (::setsockopt(fd, SOL_CAN_RAW, CAN_RAW_RECV_OWN_MSGS, &on, sizeof on) != 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0) {
    return fail("cannot ask " + what + " for own frames and time stamps: " + describeErrno(errno));
  }
  struct sockaddr_can addr;
  std::memset(&addr, 0, sizeof addr);
  addr.can_family = AF_CAN;
  addr.can_ifindex = static_cast<int>(index);
  if (::bind(fd, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr) != 0) {
    return fail("cannot bind to " + what + ": " + describeErrno(errno));
  }

  return start(fd, ifname, std::move(post), std::move(now), true);
}

std::unique_ptr<SocketCanPort> SocketCanPort::adopt(int fd, const std::string &name, Post post,
                                                    Now now) {
  return start(fd, name, std::move(post), std::move(now), false);
}

std::unique_ptr<SocketCanPort> SocketCanPort::start(int fd, const std::string &name, Post post,
                                                    Now now, bool kernelSocket) {
  auto core = std::make_shared<Core>();
  core->fd = fd;
  core->kernelSocket = kernelSocket;
  core->stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  core->name = name;
  core->post = std::move(post);
  core->now = std::move(now);
  core->wallOrigin = measureWallOrigin(core->now);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  if (kernelSocket) core->checkFlags();
  auto port = std::unique_ptr<SocketCanPort>(new SocketCanPort(std::move(core)));
  port->reader_ = std::thread([p = port.get()] { p->readLoop(); });
  return port;
}

SocketCanPort::SocketCanPort(std::shared_ptr<Core> core) : core_(std::move(core)) {}

SocketCanPort::~SocketCanPort() {
  const std::uint64_t one = 1;
  if (::write(core_->stopFd, &one, sizeof one) < 0) {
    // An eventfd write only fails on overflow, which cannot happen here.
  }
  if (reader_.joinable()) reader_.join();
  core_->alive = false;
  core_->links.clear();
}

void SocketCanPort::attach(CanStation *station) {
  if (station == nullptr) return;
  for (const auto &link : core_->links) {
    if (link->station() == station) return;
  }
  core_->links.push_back(std::make_unique<SocketCanLink>(*core_, station));
  station->attach(core_->links.back().get());
}

void SocketCanPort::detach(CanStation *station) {
  auto &links = core_->links;
  auto it = std::find_if(links.begin(), links.end(),
                         [station](const auto &l) { return l->station() == station; });
  if (it == links.end()) return;
  station->detach();
  links.erase(it);
  // Its frames still on their way reach every station that is left.
  for (auto &entry : core_->awaitingEcho) {
    if (entry.first == station) entry.first = nullptr;
  }
}

BusState SocketCanPort::state() const {
  return core_->state.load();
}

const std::string &SocketCanPort::interfaceName() const {
  return core_->name;
}

std::uint32_t SocketCanPort::bitRate() const {
  return core_->bitRate.load();
}

Micros SocketCanPort::wallClockOrigin() const {
  return core_->wallOrigin;
}

std::uint64_t SocketCanPort::ownFramesGivenUp() const {
  return core_->order.givenUp();
}

void SocketCanPort::readLoop() {
  using Clock = std::chrono::steady_clock;
  Core &core = *core_;
  std::weak_ptr<Core> weak = core_;
  // Named for top, perf and debuggers.
  pthread_setname_np(pthread_self(), "hvx-can-reader");
  // The reader feeds a real bus: it runs at the bus's priority, not lowered.
  if (core.kernelSocket) {
    hvx::core::applyBoardThreadPriority(hvx::core::BoardThreadPriority::kBusTime);
  }
  bool socketUsable = true;
  auto nextCheck = Clock::now();

  for (;;) {
    if (core.kernelSocket && socketUsable && Clock::now() >= nextCheck) {
      core.checkFlags();
      nextCheck = Clock::now() + kInterfaceCheckPeriod;
    }
    // Frames held for an own frame wake the reader when their hold is over.
    auto timeout = std::chrono::duration_cast<std::chrono::nanoseconds>(kInterfaceCheckPeriod);
    const Clock::time_point release = core.order.nextRelease();
    if (release != Clock::time_point::max()) {
      timeout =
          std::clamp(std::chrono::duration_cast<std::chrono::nanoseconds>(release - Clock::now()),
                     std::chrono::nanoseconds(0), timeout);
    }
    const struct timespec wait = {static_cast<time_t>(timeout.count() / 1000000000),
                                  static_cast<long>(timeout.count() % 1000000000)};
    struct pollfd fds[2] = {{core.stopFd, POLLIN, 0}, {core.fd, POLLIN, 0}};
    const int count = ::ppoll(fds, socketUsable ? 2 : 1, &wait, nullptr);
    if (count < 0) {
      if (errno == EINTR) continue;
      core.state = BusState::kNoInterface;
      return;
    }
    if (fds[0].revents != 0) return;

    if (socketUsable && fds[1].revents != 0) {
      const Clock::time_point readAt = Clock::now();
      for (std::size_t i = 0; i < kReadBatch; ++i) {
        struct can_frame raw;
        struct iovec iov = {&raw, sizeof raw};
        alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(struct timespec))];
        struct msghdr msg {};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(core.fd, &msg, MSG_DONTWAIT);
        if (n < 0) {
          const int err = errno;
          if (err == EAGAIN || err == EWOULDBLOCK || err == EINTR) break;
          core.state = BusState::kNoInterface;
          // The frames still queued for sending are gone with the interface.
          core.order.forgetSent();
          // ENETDOWN: the interface went down and may come back (the flag
          // check notices). Anything else (ENODEV: removed) leaves the socket
          // unbound.
          if (err != ENETDOWN) socketUsable = false;
          break;
        }
        if (n == 0) {  // the other end is gone (socket pair)
          core.state = BusState::kNoInterface;
          socketUsable = false;
          break;
        }
        if (n != static_cast<ssize_t>(sizeof raw)) continue;  // not a classic CAN frame
        if (std::optional<BusState> s = busStateFromErrorFrame(raw)) {
          core.state = *s;
        } else if (std::optional<CanFrame> frame = fromSocketCan(raw)) {
          // A frame received means the controller is on the bus again.
          BusState s2 = core.state.load();
          if (s2 == BusState::kBusOff || s2 == BusState::kNoInterface) {
            core.state.compare_exchange_strong(s2, BusState::kErrorActive);
          }
          core.order.received(
              {*frame, kernelStamp(msg, core.wallOrigin), (msg.msg_flags & MSG_CONFIRM) != 0},
              readAt);
        }
      }
    }

    std::vector<ReceivedFrame> frames;
    core.order.release(Clock::now(), frames);
    if (!frames.empty()) {
      core.post([weak, frames = std::move(frames)] {
        if (auto c = weak.lock(); c && c->alive) c->deliver(frames, nullptr);
      });
    }
  }
}

}  // namespace hvx::can
