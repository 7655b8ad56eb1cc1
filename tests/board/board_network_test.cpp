// A configured board network: simulated slaves on the bus, and the
// socketcand endpoint the configuration asks for.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "config/config_parser.h"
#include "devices/simulated_slave.h"
#include "firmware/master_firmware.h"
#include "network/network.h"

namespace hvx::network {
namespace {

TEST(BoardNetwork, BuildsSlavesAndServesTheConfiguredEndpoint) {
  auto parsed = config::parseConfig(
      "board 4\n  timing instant\n  socketcand 127.0.0.1:0\n  node 7\n    kind analog\n    ai 2\n");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  Network net(parsed.network);
  ASSERT_EQ(net.size(), 1u);
  net.start();
  BoardNetwork *board = net.bySwitchNo(4);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(net.bySwitchNo(5), nullptr);
  EXPECT_TRUE(board->endpointProblem().empty()) << board->endpointProblem();
  bool found = false;
  board->runOnLoop([&] {
    devices::SimulatedSlave *s = board->slave(7);
    found = s != nullptr && s->readObject(0x6401, 0).has_value();
  });
  EXPECT_TRUE(found);

  std::string endpoint = board->endpoint();
  auto colon = endpoint.rfind(':');
  ASSERT_NE(colon, std::string::npos);
  int port = std::stoi(endpoint.substr(colon + 1));
  ASSERT_GT(port, 0);
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
  timeval tv{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  char buf[16] = {};
  ssize_t n = ::recv(fd, buf, sizeof buf - 1, 0);
  ::close(fd);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), "< hi >");

  // A second endpoint on the same board is refused.
  std::string error;
  EXPECT_FALSE(board->serveSocketcand({}, error));
  EXPECT_FALSE(error.empty());
}

TEST(BoardNetwork, MissingSocketCanInterfaceLeavesABoardWithoutBus) {
  auto parsed = config::parseConfig("board 1\n  port socketcan hvxnosuch0\n");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  Network net(parsed.network);
  net.start();
  EXPECT_FALSE(net.board(0).portProblem().empty());
  can::BusState state{};
  net.board(0).runOnLoop([&] { state = net.board(0).port().state(); });
  EXPECT_EQ(state, can::BusState::kNoInterface);

  // A master on it starts, but cannot reach anyone: the port refuses every frame.
  struct Host : firmware::FirmwareHost {
    std::vector<std::vector<std::uint8_t>> replies;
    void reply(std::vector<std::uint8_t> b) override { replies.push_back(std::move(b)); }
    void writeDpram(std::uint32_t, const std::uint8_t *, std::size_t) override {}
    void signal(std::uint8_t) override {}
  } host;
  firmware::MasterFirmware master(host);
  net.board(0).addStation(&master);
  net.board(0).runOnLoop([&] {
    master.command({1, 7}, 0);
    master.command({2, 5, 0, 0, 0}, 0);
    master.command({9, 0x05, 0x02, 0, 1, 0xAA}, 0);
  });
  net.board(0).removeStation(&master);
  EXPECT_EQ(host.replies, (std::vector<std::vector<std::uint8_t>>{
                              {0}, {firmware::kTransmitFailed}, {firmware::kTransmitFailed}}));
}

}  // namespace
}  // namespace hvx::network
