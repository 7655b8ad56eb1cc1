#include "can/socketcan/socketcan_port.h"

#include <fcntl.h>
#include <linux/can.h>
#include <linux/can/error.h>
#include <linux/can/raw.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "can/socketcan/socketcan_frame.h"

namespace hvx::can {

namespace {

// How often the reader looks at the interface's flags (up, carrier), so that
// an interface taken down or a controller gone bus-off without an error frame
// is still noticed.
constexpr auto kInterfaceCheckPeriod = std::chrono::milliseconds(250);
// Frames read in one go before they are handed to the loop as one task.
constexpr std::size_t kReadBatch = 64;

std::string describeErrno(int err) {
  return std::strerror(err);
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
  bool checkInterface = false;  // a real interface whose flags can be read
  Post post;
  Now now;
  std::atomic<BusState> state{BusState::kErrorActive};
  std::atomic<std::uint32_t> bitRate{0};

  // Loop thread only.
  std::vector<std::unique_ptr<SocketCanLink>> links;
  bool alive = true;

  ~Core() {
    if (fd >= 0) ::close(fd);
    if (stopFd >= 0) ::close(stopFd);
  }

  // Hands frames to every attached station but `sender`; loop thread.
  void deliver(const std::vector<CanFrame> &frames, const CanStation *sender) {
    for (const CanFrame &frame : frames) {
      const Micros t = now();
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
        if (stillAttached) station->onFrame(frame, t);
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
  const ssize_t n = ::send(core_.fd, &*raw, sizeof *raw, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n != static_cast<ssize_t>(sizeof *raw)) {
    if (n < 0 && (errno == ENETDOWN || errno == ENODEV || errno == ENXIO || errno == EPIPE)) {
      core_.state = BusState::kNoInterface;
    }
    // EAGAIN / ENOBUFS: the kernel's transmit queue is full; the frame is dropped.
    return false;
  }
  // The other local stations see the frame as the rest of the bus does, after
  // this call has returned (never from inside a station's own transmit).
  std::weak_ptr<SocketCanPort::Core> weak = core_.weak_from_this();
  CanStation *sender = station_;
  core_.post([weak, sender, frame] {
    if (auto core = weak.lock(); core && core->alive) core->deliver({frame}, sender);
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
                                                    Now now, bool checkInterface) {
  auto core = std::make_shared<Core>();
  core->fd = fd;
  core->checkInterface = checkInterface;
  core->stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  core->name = name;
  core->post = std::move(post);
  core->now = std::move(now);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  if (checkInterface) core->checkFlags();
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

void SocketCanPort::readLoop() {
  Core &core = *core_;
  std::weak_ptr<Core> weak = core_;
  bool socketUsable = true;
  auto nextCheck = std::chrono::steady_clock::now();

  for (;;) {
    if (core.checkInterface && socketUsable && std::chrono::steady_clock::now() >= nextCheck) {
      core.checkFlags();
      nextCheck = std::chrono::steady_clock::now() + kInterfaceCheckPeriod;
    }
    struct pollfd fds[2] = {{core.stopFd, POLLIN, 0}, {core.fd, POLLIN, 0}};
    const int count =
        ::poll(fds, socketUsable ? 2 : 1, static_cast<int>(kInterfaceCheckPeriod.count()));
    if (count < 0) {
      if (errno == EINTR) continue;
      core.state = BusState::kNoInterface;
      return;
    }
    if (fds[0].revents != 0) return;
    if (!socketUsable || fds[1].revents == 0) continue;

    std::vector<CanFrame> frames;
    for (std::size_t i = 0; i < kReadBatch; ++i) {
      struct can_frame raw;
      const ssize_t n = ::recv(core.fd, &raw, sizeof raw, MSG_DONTWAIT);
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) break;
        core.state = BusState::kNoInterface;
        // ENETDOWN: the interface went down and may come back (the flag check
        // notices). Anything else (ENODEV: removed) leaves the socket unbound.
        if (errno != ENETDOWN) socketUsable = false;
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
        frames.push_back(*frame);
      }
    }
    if (!frames.empty()) {
      core.post([weak, frames = std::move(frames)] {
        if (auto c = weak.lock(); c && c->alive) c->deliver(frames, nullptr);
      });
    }
  }
}

}  // namespace hvx::can
