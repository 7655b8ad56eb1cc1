// A software board with its master firmware and a simulated slave on a
// virtual bus, the bus served on a socketcand endpoint, for the test in which
// an outside client (python-can) watches the master and talks to the slave.
//
// Prints "PORT <n>". On the line "go" from standard input it starts the
// master at 125 kbit/s, adds node 1 (learning it by SDO, then NMT start) and
// starts a cyclic SYNC 0x080 every 50 ms, printing "ready" or "failed: ...".
// Runs until its standard input closes.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "can/socketcand/socketcand_server.h"
#include "config/config_parser.h"
#include "driver/software_board.h"
#include "network/board_network.h"

namespace {

constexpr char kConfig[] = R"(
board 0
  port virtual
  timing real
  node 1
    kind mixed
    name HVX Socketcand Test Node
    di 1
    do 1
    ai 1
    ao 1
)";

// One command exchange with the firmware; the reply, or nothing after 5 s.
std::vector<std::uint8_t> exchange(hvx::driver::SoftwareBoard &board,
                                   std::vector<std::uint8_t> frame) {
  if (board.sendCommand(frame.data(), static_cast<std::uint32_t>(frame.size())) != 0) return {};
  std::vector<std::uint8_t> reply(1024);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    std::uint16_t length = 0;
    if (board.receiveReply(reply.data(), &length) == 0) {
      reply.resize(length);
      return reply;
    }
  }
  return {};
}

std::string startMaster(hvx::driver::SoftwareBoard &board) {
  const struct {
    const char *what;
    std::vector<std::uint8_t> frame;
  } steps[] = {
      {"master start", {1, 3}},
      {"node add", {2, 1, 0, 0, 0}},
      {"cyclic SYNC", {14, 0x80, 0x00, 0xF4, 0x01, 0x00, 0x00}},  // 500 x 0.1 ms
  };
  for (const auto &step : steps) {
    const auto reply = exchange(board, step.frame);
    if (reply.size() != 1 || reply[0] != 0) {
      return std::string(step.what) +
             (reply.empty() ? " got no reply" : " answered " + std::to_string(reply[0]));
    }
  }
  return {};
}

}  // namespace

int main() {
  using namespace hvx;
  const config::ParseResult parsed = config::parseConfig(kConfig);
  if (!parsed.ok) {
    std::cerr << "test configuration: " << parsed.error << "\n";
    return 1;
  }
  network::BoardNetwork network(parsed.network.boards.at(0));
  can::SocketcandOptions options;
  options.port = 0;
  can::SocketcandServer server(options, network.loop().poster(), network.loop().clock());
  std::string error;
  if (!server.start(error)) {
    std::cerr << error << "\n";
    return 1;
  }
  network.addStation(&server);
  network.start();
  int status = 0;
  {
    driver::SoftwareBoard board(network);
    board.open();
    board.init();
    std::printf("PORT %u\n", static_cast<unsigned>(server.boundPort()));
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
      if (line != "go") continue;
      const std::string failure = startMaster(board);
      std::printf("%s%s\n", failure.empty() ? "ready" : "failed: ", failure.c_str());
      std::fflush(stdout);
      if (!failure.empty()) status = 1;
    }
    const std::uint8_t stop[] = {30};  // master stop: no reply comes
    board.sendCommand(stop, sizeof stop);
  }
  network.removeStation(&server);
  server.stop();
  network.stop();
  return status;
}
