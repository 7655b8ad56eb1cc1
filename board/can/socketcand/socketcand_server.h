// A socketcand endpoint for one bus: a TCP server that is also a station on
// the bus. Every frame on the bus goes to every client in raw mode; frames a
// client sends are transmitted on the bus like any station's and also go to
// the other clients (the bus does not echo a station's own frames).
//
// Threads: the server's own I/O thread serves the sockets and never waits for
// the bus; the bus's loop thread calls the station side (onFrame) and runs
// the transmissions the I/O thread posts. A slow client cannot hold up the
// bus: its queue is bounded in length and in age, and a client that falls
// that far behind is dropped. Nor can an idle one hold a client slot: the
// handshake has a time limit.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "can/can_station.h"

namespace hvx::can {

inline constexpr std::uint16_t kDefaultSocketcandPort = 29536;

struct SocketcandOptions {
  std::string address = "127.0.0.1";            // IPv4 address to listen on
  std::uint16_t port = kDefaultSocketcandPort;  // 0: any free port, see boundPort()
  // Clients served at once; one more is told "< error too many clients >".
  std::size_t maxClients = 8;
  // Elements (frames and replies) waiting to be written to one client.
  std::size_t maxQueued = 4096;
  // Longest element a client may send; a longer one is answered with an error
  // and skipped up to its '>'.
  std::size_t maxElementLength = 256;
  // A client's frames on their way to the bus; while this many are pending,
  // its socket is not read (TCP holds the client back).
  std::size_t maxPendingSends = 64;
  // Pause after the "< ok >" that starts raw mode, before the first frame, so
  // that the answer reaches a client that reads it alone.
  std::chrono::milliseconds rawModeSettle{100};
  // A client that has not chosen raw or BCM mode this long after connecting
  // is closed.
  std::chrono::milliseconds handshakeTimeout{5000};
  // A client is dropped once an element has waited this long for it: it is
  // that far behind the bus.
  std::chrono::milliseconds maxLag{2000};
  // Kernel send buffer per client. Small on purpose: what the kernel holds is
  // not seen by the lag limit above.
  int socketSendBuffer = 32 * 1024;
  // The I/O thread's clock for the three times above; the steady clock when
  // empty. Tests pass their own and call clockMoved() after moving it.
  std::function<std::chrono::steady_clock::time_point()> clock;
};

class SocketcandServer final : public CanStation {
 public:
  // Runs a task on the bus's loop thread; callable from any thread.
  using Post = std::function<void(std::function<void()>)>;
  // The bus's current time; called on the loop thread only.
  using Now = std::function<Micros()>;

  SocketcandServer(SocketcandOptions options, Post post, Now now);
  // Stops serving. Loop thread (after detaching from the bus), or any thread
  // once the loop has stopped.
  ~SocketcandServer() override;

  SocketcandServer(const SocketcandServer &) = delete;
  SocketcandServer &operator=(const SocketcandServer &) = delete;

  // Starts listening and serving. Returns false with a sentence in `error`
  // when the address is invalid or cannot be bound. Any thread; once.
  bool start(std::string &error);
  // Closes every client and the listening socket. Any thread; idempotent.
  void stop();

  // Any thread.
  std::uint16_t boundPort() const;
  std::string endpoint() const;  // "ADDRESS:PORT"
  std::size_t clientCount() const;
  // Has the I/O thread look at its deadlines again, after an injected clock
  // moved. Any thread.
  void clockMoved();

  // Station side: loop thread only.
  void onFrame(const CanFrame &frame, Micros now) override;
  Micros process(Micros) override { return kNever; }

  struct Core;  // shared with transmissions still queued on the loop

 private:
  friend struct Core;
  bool transmitFromClient(const CanFrame &frame) { return transmit(frame); }

  std::shared_ptr<Core> core_;
  std::thread io_;
};

}  // namespace hvx::can
