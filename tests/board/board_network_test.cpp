// A configured board network: simulated slaves on the bus, and the
// socketcand endpoint the configuration asks for.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "TERNOX.h"

#include "config/config_parser.h"
#include "devices/simulated_slave.h"
#include "firmware/master_firmware.h"
#include "network/network.h"

namespace hvx::network {
namespace {

TEST(BoardNetwork, BuildsSlavesAndServesTheConfiguredEndpoint) {
  // Port 0 lets the system choose a free port; endpoint() reports the one actually bound, which is
  // parsed further down.
  auto parsed = config::parseConfig(
      "board 4\n  timing instant\n  socketcand 127.0.0.1:0\n  node 7\n    kind analog\n    ai 2\n");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  Network net(parsed.network);
  ASSERT_EQ(net.size(), 1u);
  net.start();
  BoardNetwork *board = net.bySwitchNo(4);
  ASSERT_NE(board, nullptr);
  // Boards are found by their configured switch number, and 5 was never configured.
  EXPECT_EQ(net.bySwitchNo(5), nullptr);
  EXPECT_TRUE(board->endpointProblem().empty()) << board->endpointProblem();
  bool found = false;
  // The slave is reached only on the board's loop thread; an analog node configured with inputs
  // answers object 0x6401 subindex 0.
  board->runOnLoop([&] {
    devices::SimulatedSlave *s = board->slave(7);
    found = s != nullptr && s->readObject(0x6401, 0).has_value();
  });
  EXPECT_TRUE(found);

  std::string endpoint = board->endpoint();
  // rfind takes the last colon, so the port is whatever follows host:.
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
  // A two-second receive timeout keeps the test from hanging if the greeting never comes.
  timeval tv{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  char buf[16] = {};
  ssize_t n = ::recv(fd, buf, sizeof buf - 1, 0);
  ::close(fd);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), "< hi >");

  // A second endpoint on the same board is refused.
  std::string error;
  // The first endpoint is already served, so this call fails and reports why in `error`.
  EXPECT_FALSE(board->serveSocketcand({}, error));
  EXPECT_FALSE(error.empty());
}

TEST(BoardNetwork, MissingSocketCanInterfaceLeavesABoardWithoutBus) {
  auto parsed = config::parseConfig("board 1\n  port socketcan hvxnosuch0\n");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  Network net(parsed.network);
  net.start();
  // The missing interface is reported by portProblem and by the port's state, which is read on the
  // loop thread.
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
    // The first command is answered {0}; the other two must put frames on the bus, so each is
    // answered kTransmitFailed.
    master.command({1, 7}, 0);
    master.command({2, 5, 0, 0, 0}, 0);
    master.command({9, 0x05, 0x02, 0, 1, 0xAA}, 0);
  });
  // Detached before `master` and `host` leave scope.
  net.board(0).removeStation(&master);
  EXPECT_EQ(host.replies, (std::vector<std::vector<std::uint8_t>>{
                              {0}, {firmware::kTransmitFailed}, {firmware::kTransmitFailed}}));
}

// A strict simulated slave (heartbeat only, no guarding) under the real
// master firmware: added, its state from heartbeats, guarding refused, its
// loss reported once as EMCY 0x8130.
TEST(BoardNetwork, StrictSlaveIsWatchedByItsHeartbeats) {
  auto parsed = config::parseConfig(
      "board 4\n  timing instant\n  node 9\n    strict yes\n    heartbeat-ms 100\n");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  Network net(parsed.network);
  net.start();
  BoardNetwork &board = *net.bySwitchNo(4);

  // `replies` and `emcys` are filled on the loop thread while the test thread waits, hence the
  // mutex and condition variable; `dpram` mirrors the firmware's writes.
  struct Host : firmware::FirmwareHost {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::vector<std::uint8_t>> replies, emcys;
    std::array<std::uint8_t, TERNOX_DPRAM_SIZE> dpram{};
    firmware::MasterFirmware *master = nullptr;
    BoardNetwork *board = nullptr;
    void reply(std::vector<std::uint8_t> b) override {
      std::lock_guard lock(mutex);
      replies.push_back(std::move(b));
      cv.notify_all();
    }
    void writeDpram(std::uint32_t offset, const std::uint8_t *data, std::size_t size) override {
      std::copy(data, data + size, dpram.begin() + offset);
    }
    void signal(std::uint8_t type) override {
      if (type != TERNOX_MSG_EMCY) return;
      std::lock_guard lock(mutex);
      // Snapshots the 11 EMCY bytes at the moment of the signal.
      emcys.emplace_back(dpram.begin() + TERNOX_DPRAM_EMCY, dpram.begin() + TERNOX_DPRAM_EMCY + 11);
      cv.notify_all();
      // Posted, so messageTaken runs on the loop after signal returns; it is skipped once `master`
      // is cleared at the end.
      board->loop().post([this, type] {
        if (master != nullptr) master->messageTaken(type);
      });
    }
  } host;
  firmware::FirmwareTimeouts timeouts;
  timeouts.nodeState = 50'000;
  firmware::MasterFirmware master(host, timeouts);
  host.master = &master;
  host.board = &board;
  board.addStation(&master);
  // Runs one command at the loop's own time, waits up to three seconds for a reply, and returns
  // the last one, or an empty vector on timeout, clearing the list.
  auto exchange = [&](std::vector<std::uint8_t> frame) {
    board.runOnLoop([&] { master.command(frame, board.loop().now()); });
    std::unique_lock lock(host.mutex);
    host.cv.wait_for(lock, std::chrono::seconds(3), [&] { return !host.replies.empty(); });
    std::vector<std::uint8_t> r =
        host.replies.empty() ? std::vector<std::uint8_t>{} : host.replies.back();
    host.replies.clear();
    return r;
  };
  // Waits until at least `atLeast` EMCYs arrived or `limit` passed, then returns how many there
  // are.
  auto emcyCount = [&](std::size_t atLeast, std::chrono::milliseconds limit) {
    std::unique_lock lock(host.mutex);
    host.cv.wait_for(lock, limit, [&] { return host.emcys.size() >= atLeast; });
    return host.emcys.size();
  };

  EXPECT_EQ(exchange({1, 7}), (std::vector<std::uint8_t>{0}));
  EXPECT_EQ(exchange({2, 9, 0, 0, 0}), (std::vector<std::uint8_t>{0}));
  // 120 ms is longer than the 100 ms heartbeat, so the state query below has a heartbeat to
  // report.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  // The node number followed by the state taken from its heartbeats.
  EXPECT_EQ(exchange({5, 9}), (std::vector<std::uint8_t>{9, 0x05}));
  EXPECT_EQ(exchange({13, 9, 100, 0, 3}),
            (std::vector<std::uint8_t>{firmware::kHeartbeatNoGuarding}));
  // A zero wait only checks that nothing has been reported yet.
  EXPECT_EQ(emcyCount(1, std::chrono::milliseconds(0)), 0u);

  board.runOnLoop([&] { board.slave(9)->setSilent(true); });
  // With its heartbeats silenced, the loss must be reported within two seconds.
  ASSERT_EQ(emcyCount(1, std::chrono::seconds(2)), 1u);
  // Bytes 0x30, 0x81 are the error code 0x8130 in little-endian order.
  EXPECT_EQ(host.emcys[0],
            (std::vector<std::uint8_t>{9, 0x89, 0x00, 0x30, 0x81, 0x11, 0, 0, 0, 0, 0}));
  // A 400 ms wait that must pass without a second report.
  EXPECT_EQ(emcyCount(2, std::chrono::milliseconds(400)), 1u);  // once
  board.runOnLoop([&] { board.slave(9)->setSilent(false); });
  ASSERT_EQ(emcyCount(2, std::chrono::seconds(2)), 2u);
  // Heartbeats resume and a second EMCY follows with a zero error code.
  EXPECT_EQ(host.emcys[1], (std::vector<std::uint8_t>{9, 0x89, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}));
  board.removeStation(&master);
  // Cleared on the loop, so any messageTaken still posted skips the master before it is destroyed.
  board.runOnLoop([&] { host.master = nullptr; });
}

}  // namespace
}  // namespace hvx::network
