// A blocking TCP client for the socketcand server tests. Every wait is
// bounded, so a broken server fails a test instead of hanging it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace hvx::can::test {

class TcpTestClient {
 public:
  // receiveBuffer > 0 shrinks the socket's receive buffer (a slow client).
  explicit TcpTestClient(std::uint16_t port, int receiveBuffer = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0) {
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    struct sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr) == 0;
  }
  ~TcpTestClient() { close(); }
  TcpTestClient(const TcpTestClient &) = delete;
  TcpTestClient &operator=(const TcpTestClient &) = delete;

  bool connected() const { return connected_; }

  bool send(std::string_view text) {
    return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }

  // The next "< ... >" element with the blanks around it removed, or "" when
  // nothing complete arrives in time or the server closed the connection.
  std::string next(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const std::size_t close = buffer_.find('>');
      if (close != std::string::npos) {
        std::string element = buffer_.substr(0, close + 1);
        buffer_.erase(0, close + 1);
        const std::size_t open = element.find_first_not_of(' ');
        return open == std::string::npos ? element : element.substr(open);
      }
      if (!fill(end)) return {};
    }
  }

  // One read, as a client that expects a whole answer in one segment does.
  std::string readOnce(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    if (!buffer_.empty()) return std::exchange(buffer_, {});
    const auto end = std::chrono::steady_clock::now() + timeout;
    if (!fill(end)) return {};
    return std::exchange(buffer_, {});
  }

  // True once the server has closed the connection (reading what is left).
  bool closedByServer(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (fill(end))
      buffer_.clear();
    return eof_;
  }

  // Handshake into raw mode; returns false when an answer is not the expected one.
  bool enterRawMode(std::string_view channel = "vcan0") {
    return next() == "< hi >" && send("< open " + std::string(channel) + " >") &&
           next() == "< ok >" && send("< rawmode >") && next() == "< ok >";
  }

  // Closes the sending side only; replies can still be read.
  void shutdownSending() { ::shutdown(fd_, SHUT_WR); }

  // Closes with a reset, as a crashed client would.
  void abort() {
    struct linger l {
      1, 0
    };
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    close();
  }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  bool fill(std::chrono::steady_clock::time_point end) {
    if (fd_ < 0 || eof_) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    struct pollfd p {
      fd_, POLLIN, 0
    };
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool connected_ = false;
  bool eof_ = false;
  std::string buffer_;
};

}  // namespace hvx::can::test
