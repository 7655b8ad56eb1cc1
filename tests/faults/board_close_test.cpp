// A board closed while its worker files messages and socketcand clients are
// attached (one of them vanishing in the middle of an element): the worker
// sees the board inactive instead of crashing, the bus and its clients carry
// on, and the board comes back on line with its traffic.
#include <atomic>
#include <thread>

#include "fault_fixture.h"
#include "tcp_test_client.h"

namespace hvx::faults {
namespace {

// Drains the PDO ring as the utility's receive worker does, until stopped.
class Worker {
 public:
  Worker()
      : thread_([this] {
          while (!stop_) {
            std::uint16_t cobId = 0;
            std::uint8_t length = 0, data[8] = {};
            std::uint32_t high = 0, low = 0;
            const int32_t rc = HALVEX_ReadPDOMessage(kBoard, &cobId, &length, data, &high, &low);
            if (rc == 0) ++filed_;
            if (rc == HALVEX_ERR_BOARD_NOT_ACTIVE) ++refused_;
            if (rc != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~Worker() {
    stop_ = true;
    thread_.join();
  }
  std::uint64_t filed() const { return filed_; }
  std::uint64_t refused() const { return refused_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> filed_{0}, refused_{0};
  std::thread thread_;
};

TEST_F(FaultTest, BoardClosedWhileMessagesArriveAndClientsAreAttached) {
  startMaster(k1000kbit, {kAnalog});
  can::test::TcpTestClient client(socketcandPort());
  ASSERT_TRUE(client.enterRawMode());
  can::test::TcpTestClient vanishing(socketcandPort());
  ASSERT_TRUE(vanishing.enterRawMode());
  Worker worker;
  ASSERT_TRUE(eventually([&] { return worker.filed() >= 20; }));

  ASSERT_TRUE(vanishing.send("< send 60"));
  vanishing.abort();
  EXPECT_EQ(HALVEX_CloseBoard(kBoard), 0);
  EXPECT_TRUE(eventually([&] { return worker.refused() > 0; }));

  // The bus runs on: the client still sees the analogue node's PDOs and can
  // still talk to it.
  for (int frames = 0; frames < 20; ++frames)
    ASSERT_FALSE(client.next().empty()) << "after " << frames << " frames";
  ASSERT_TRUE(client.send("< send 602 8 40 00 10 00 00 00 00 00 >"));
  bool answered = false;
  for (int frames = 0; frames < 200 && !answered; ++frames)
    answered = client.next().rfind("< frame 582 ", 0) == 0;
  EXPECT_TRUE(answered);

  // Back on line: messages are filed again.
  ASSERT_EQ(HALVEX_ActiveBoard(kBoard), 0);
  startMaster(k1000kbit, {kAnalog});
  const std::uint64_t before = worker.filed();
  EXPECT_TRUE(eventually([&] { return worker.filed() >= before + 20; }));
}

}  // namespace
}  // namespace hvx::faults
