#include "can/socketcand/socketcand_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "can/socketcand/socketcand_protocol.h"

namespace hvx::can {

using socketcand::Command;
using socketcand::ElementSplitter;
using socketcand::Piece;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kReadChunk = 4096;

struct Outgoing {
  std::string text;
  bool settleAfter = false;  // the answer that starts raw mode
  Clock::time_point queuedAt{};
};

struct Client {
  Client(int fd, std::size_t maxElement, Clock::time_point now)
      : fd(fd), splitter(maxElement), connectedAt(now) {}

  const int fd;
  // I/O thread only.
  ElementSplitter splitter;
  const Clock::time_point connectedAt;
  bool opened = false;      // a channel is open
  bool modeChosen = false;  // raw or BCM mode: the handshake is done
  bool readClosed = false;  // the client closed its sending side
  std::string writing;      // the element being written, and how much of it went
  std::size_t written = 0;
  bool settleAfterWriting = false;
  Clock::time_point writingQueuedAt{};
  Clock::time_point holdUntil{};
  bool closing = false;

  // Under Core::mutex.
  std::deque<Outgoing> queue;
  bool raw = false;
  bool overflow = false;
  bool draining = false;  // takes no new elements; closed once the queue is written

  // Frames posted to the loop and not yet transmitted.
  std::atomic<std::size_t> pendingSends{0};
};

}  // namespace

struct SocketcandServer::Core {
  Core(SocketcandServer *server, SocketcandOptions options, Post post, Now now)
      : server(server),
        options(std::move(options)),
        post(std::move(post)),
        now(std::move(now)),
        clock(this->options.clock ? this->options.clock : [] { return Clock::now(); }) {}
  ~Core() {
    for (const auto &c : clients)
      ::close(c->fd);
    if (listenFd >= 0) ::close(listenFd);
    if (wakeFd >= 0) ::close(wakeFd);
  }

  SocketcandServer *const server;
  const SocketcandOptions options;
  const Post post;
  const Now now;
  const std::function<Clock::time_point()> clock;

  int listenFd = -1;
  int wakeFd = -1;
  std::atomic<std::uint16_t> port{0};
  std::atomic<bool> stopping{false};

  mutable std::mutex mutex;
  std::vector<std::shared_ptr<Client>> clients;  // changed by the I/O thread under mutex

  void wake() {
    const std::uint64_t one = 1;
    if (::write(wakeFd, &one, sizeof one) < 0) {
      // Only fails when the counter is saturated, and then the thread is awake anyway.
    }
  }

  // Queues an element for one client; mutex held. Returns true when the I/O
  // thread must be woken to write it.
  bool enqueueLocked(Client &client, std::string text, bool settleAfter = false) {
    if (client.overflow || client.draining) return false;
    if (client.queue.size() >= options.maxQueued) {
      client.overflow = true;  // the I/O thread drops the client
      return true;
    }
    client.queue.push_back({std::move(text), settleAfter, clock()});
    return client.queue.size() == 1;
  }

  // Queues a frame for every client in raw mode but `except`. Any thread.
  void broadcast(const std::string &text, const Client *except) {
    bool needWake = false;
    {
      std::lock_guard lock(mutex);
      for (const auto &c : clients) {
        if (c.get() != except && c->raw) needWake |= enqueueLocked(*c, text);
      }
    }
    if (needWake) wake();
  }

  // I/O thread: replies to a client.
  void reply(Client &client, std::string text, bool settleAfter = false) {
    bool needWake;
    {
      std::lock_guard lock(mutex);
      // After the handshake a leading blank keeps clients that drop the
      // character following an element from eating into the next one.
      if (client.raw) text.insert(0, 1, ' ');
      needWake = enqueueLocked(client, std::move(text), settleAfter);
    }
    (void)needWake;  // the I/O thread writes after handling the read anyway
  }

  void run();
  void acceptClients();
  void readClient(const std::shared_ptr<Client> &client);
  void handle(const std::shared_ptr<Client> &client, const Piece &piece);
  void sendToBus(const std::shared_ptr<Client> &client, const CanFrame &frame);
  void writeClient(Client &client);
  bool expired(Client &client, Clock::time_point t, Clock::time_point &nextDeadline);
  void closeClient(const std::shared_ptr<Client> &client);
};

SocketcandServer::SocketcandServer(SocketcandOptions options, Post post, Now now)
    : core_(std::make_shared<Core>(this, std::move(options), std::move(post), std::move(now))) {}

SocketcandServer::~SocketcandServer() {
  stop();
}

bool SocketcandServer::start(std::string &error) {
  Core &core = *core_;
  const std::string where = core.options.address + ":" + std::to_string(core.options.port);
  if (io_.joinable() || core.listenFd >= 0) {
    error = "the socketcand endpoint is already started";
    return false;
  }
  struct sockaddr_in addr;
  std::memset(&addr, 0, sizeof addr);
  addr.sin_family = AF_INET;
  addr.sin_port = htons(core.options.port);
  if (::inet_pton(AF_INET, core.options.address.c_str(), &addr.sin_addr) != 1) {
    error = "invalid socketcand address '" + core.options.address + "' (an IPv4 address is needed)";
    return false;
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = "cannot open a TCP socket: " + std::string(std::strerror(errno));
    return false;
  }
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(fd, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr) != 0 ||
      ::listen(fd, 16) != 0) {
    error = "cannot listen on " + where + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<struct sockaddr *>(&addr), &len);
  core.port = ntohs(addr.sin_port);
  core.wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (core.wakeFd < 0) {
    error = "cannot create an event descriptor: " + std::string(std::strerror(errno));
    ::close(fd);
    return false;
  }
  core.listenFd = fd;
  io_ = std::thread([c = core_.get()] { c->run(); });
  return true;
}

void SocketcandServer::stop() {
  if (!io_.joinable()) return;
  core_->stopping = true;
  core_->wake();
  io_.join();
  std::vector<std::shared_ptr<Client>> clients;
  {
    std::lock_guard lock(core_->mutex);
    clients.swap(core_->clients);
  }
  for (const auto &c : clients)
    ::close(c->fd);
  ::close(core_->listenFd);
  core_->listenFd = -1;
}

std::uint16_t SocketcandServer::boundPort() const {
  return core_->port.load();
}

std::string SocketcandServer::endpoint() const {
  return core_->options.address + ":" + std::to_string(boundPort());
}

void SocketcandServer::clockMoved() {
  if (core_->wakeFd >= 0) core_->wake();
}

std::size_t SocketcandServer::clientCount() const {
  std::lock_guard lock(core_->mutex);
  return core_->clients.size();
}

void SocketcandServer::onFrame(const CanFrame &frame, Micros now) {
  core_->broadcast(" " + socketcand::formatFrame(frame, now), nullptr);
}

void SocketcandServer::Core::run() {
  std::vector<struct pollfd> fds;
  std::vector<std::shared_ptr<Client>> polled;
  Clock::time_point nextDeadline = Clock::time_point::max();
  while (!stopping) {
    fds.clear();
    polled.clear();
    fds.push_back({wakeFd, POLLIN, 0});
    fds.push_back({listenFd, POLLIN, 0});
    const Clock::time_point t = clock();
    Clock::time_point wakeAt = nextDeadline;
    {
      std::lock_guard lock(mutex);
      for (const auto &c : clients) {
        short events = 0;
        if (!c->readClosed && c->pendingSends.load() < options.maxPendingSends) events |= POLLIN;
        const bool hasOutput = !c->writing.empty() || !c->queue.empty();
        if (hasOutput && t < c->holdUntil) {
          wakeAt = std::min(wakeAt, c->holdUntil);
        } else if (hasOutput || c->overflow) {
          events |= POLLOUT;
        }
        fds.push_back({c->fd, events, 0});
        polled.push_back(c);
      }
    }
    int timeoutMs = -1;
    if (wakeAt != Clock::time_point::max()) {
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - t).count();
      timeoutMs = static_cast<int>(std::clamp<std::int64_t>(wait + 1, 0, 60'000));
    }
    if (::poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) {
      std::uint64_t count;
      while (::read(wakeFd, &count, sizeof count) > 0) {
      }
    }
    if (stopping) break;
    if (fds[1].revents != 0) acceptClients();
    nextDeadline = Clock::time_point::max();
    for (std::size_t i = 0; i < polled.size(); ++i) {
      const auto &client = polled[i];
      const short revents = fds[i + 2].revents;
      if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !client->readClosed) readClient(client);
      if (!client->closing) writeClient(*client);
      if (client->closing || expired(*client, clock(), nextDeadline)) closeClient(client);
    }
    // Clients accepted just now have a handshake deadline too.
    {
      std::lock_guard lock(mutex);
      for (const auto &c : clients) {
        if (!c->modeChosen)
          nextDeadline = std::min(nextDeadline, c->connectedAt + options.handshakeTimeout);
      }
    }
  }
}

// Whether the client is to be closed now: overflowed, behind the bus by more
// than the lag limit, silent past the handshake limit, or half-closed with
// everything written. Otherwise folds its next deadline into `nextDeadline`.
// I/O thread.
bool SocketcandServer::Core::expired(Client &client, Clock::time_point t,
                                     Clock::time_point &nextDeadline) {
  std::lock_guard lock(mutex);
  if (client.overflow) return true;
  if (!client.modeChosen) {
    const Clock::time_point limit = client.connectedAt + options.handshakeTimeout;
    if (t >= limit) return true;
    nextDeadline = std::min(nextDeadline, limit);
  }
  const bool writing = !client.writing.empty();
  if (writing || !client.queue.empty()) {
    const Clock::time_point oldest =
        writing ? client.writingQueuedAt : client.queue.front().queuedAt;
    if (t - oldest >= options.maxLag) return true;
    nextDeadline = std::min(nextDeadline, oldest + options.maxLag);
    return false;
  }
  return client.draining;
}

void SocketcandServer::Core::acceptClients() {
  for (;;) {
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // EAGAIN, or a connection that died before it was taken
    std::lock_guard lock(mutex);
    if (clients.size() >= options.maxClients) {
      static const std::string kFull = socketcand::formatError("too many clients");
      (void)::send(fd, kFull.data(), kFull.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      ::close(fd);
      continue;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (options.socketSendBuffer > 0) {
      ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &options.socketSendBuffer,
                   sizeof options.socketSendBuffer);
    }
    const Clock::time_point t = clock();
    auto client = std::make_shared<Client>(fd, options.maxElementLength, t);
    client->queue.push_back({socketcand::formatHi(), false, t});
    clients.push_back(std::move(client));
  }
}

void SocketcandServer::Core::readClient(const std::shared_ptr<Client> &client) {
  char buffer[kReadChunk];
  const ssize_t n = ::recv(client->fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n == 0) {
    // The client closed its sending side: what is queued for it still goes
    // out, nothing new is queued, and the connection ends once it is written.
    client->readClosed = true;
    std::lock_guard lock(mutex);
    client->draining = true;
    return;
  }
  if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
    client->closing = true;  // reset by the peer
    return;
  }
  if (n < 0) return;
  std::vector<Piece> pieces;
  client->splitter.feed(std::string_view(buffer, static_cast<std::size_t>(n)), pieces);
  for (const Piece &piece : pieces)
    handle(client, piece);
}

void SocketcandServer::Core::handle(const std::shared_ptr<Client> &client, const Piece &piece) {
  switch (piece.kind) {
    case Piece::Kind::kOverlong:
      reply(*client, socketcand::formatError("command too long"));
      return;
    case Piece::Kind::kGarbage:
      reply(*client, socketcand::formatError("expected < command >"));
      return;
    case Piece::Kind::kElement:
      break;
  }
  const Command command = socketcand::parseCommand(piece.text);
  switch (command.kind) {
    case Command::Kind::kOpen:
      if (client->opened) {
        reply(*client, socketcand::formatError("a channel is already open"));
      } else {
        // The endpoint serves one bus: any channel name opens it.
        client->opened = true;
        reply(*client, socketcand::formatOk());
      }
      return;
    case Command::Kind::kRawMode:
    case Command::Kind::kBcmMode: {
      if (!client->opened) {
        reply(*client, socketcand::formatError("no channel open"));
        return;
      }
      const bool raw = command.kind == Command::Kind::kRawMode;
      client->modeChosen = true;
      std::lock_guard lock(mutex);
      std::string ok = socketcand::formatOk();
      if (client->raw) ok.insert(0, 1, ' ');
      // Frames queued from now on follow the answer, after the settle pause.
      enqueueLocked(*client, std::move(ok), raw && !client->raw);
      client->raw = raw;
      return;
    }
    case Command::Kind::kEcho:
      reply(*client, socketcand::formatEcho());
      return;
    case Command::Kind::kSend:
      if (!client->opened) {
        reply(*client, socketcand::formatError("no channel open"));
      } else {
        sendToBus(client, command.frame);
      }
      return;
    case Command::Kind::kUnsupported:
    case Command::Kind::kUnknown:
    case Command::Kind::kMalformed:
      reply(*client, socketcand::formatError(command.error));
      return;
  }
}

void SocketcandServer::Core::sendToBus(const std::shared_ptr<Client> &client,
                                       const CanFrame &frame) {
  client->pendingSends.fetch_add(1);
  std::weak_ptr<Core> weak = server->core_;
  post([weak, client, frame, limit = options.maxPendingSends] {
    const std::shared_ptr<Core> core = weak.lock();
    if (!core) return;
    if (core->server->transmitFromClient(frame)) {
      core->broadcast(" " + socketcand::formatFrame(frame, core->now()), client.get());
    }
    // Reading from this client resumes once it is under its limit again.
    if (client->pendingSends.fetch_sub(1) == limit) core->wake();
  });
}

void SocketcandServer::Core::writeClient(Client &client) {
  for (;;) {
    if (clock() < client.holdUntil) return;
    if (client.writing.empty()) {
      std::lock_guard lock(mutex);
      if (client.queue.empty()) return;
      client.writing = std::move(client.queue.front().text);
      client.settleAfterWriting = client.queue.front().settleAfter;
      client.writingQueuedAt = client.queue.front().queuedAt;
      client.queue.pop_front();
      client.written = 0;
    }
    // One send per element: each travels in its own segment where TCP allows.
    const ssize_t n = ::send(client.fd, client.writing.data() + client.written,
                             client.writing.size() - client.written, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
      client.closing = true;
      return;
    }
    client.written += static_cast<std::size_t>(n);
    if (client.written < client.writing.size()) return;
    client.writing.clear();
    // The pause runs from when the answer was queued: a test that moves the
    // clock after reading the answer then knows where the pause ends.
    if (client.settleAfterWriting)
      client.holdUntil = client.writingQueuedAt + options.rawModeSettle;
  }
}

void SocketcandServer::Core::closeClient(const std::shared_ptr<Client> &client) {
  {
    std::lock_guard lock(mutex);
    auto it = std::find(clients.begin(), clients.end(), client);
    if (it == clients.end()) return;
    clients.erase(it);
  }
  ::close(client->fd);
}

}  // namespace hvx::can
