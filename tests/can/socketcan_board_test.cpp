// A board on a SocketCAN interface as the configuration and the standalone
// simulated network see it, and the priority its loop runs at. The parts
// that need a kernel interface run in the test machine (tests/vm).
#include <gtest/gtest.h>

#include <string>

#include "config/config_parser.h"
#include "core/board_thread_priority.h"
#include "core/event_loop.h"
#include "simnet/simulated_network.h"

namespace hvx {
namespace {

TEST(SocketCanBoardConfig, SimulateKeyPutsTheNodesOnTheInterface) {
  struct Case {
    const char *lines;
    bool ok;
    bool simulate;
  };
  const Case cases[] = {
      {"  port socketcan vcan0\n", true, false},
      {"  port socketcan vcan0\n  simulate yes\n", true, true},
      {"  simulate yes\n  port socketcan vcan0\n", true, true},
      {"  port socketcan vcan0\n  simulate yes\n  simulate no\n", true, false},
      {"  port socketcan vcan0\n  simulate maybe\n", false, false},
      {"  port socketcan vcan0\n  simulate\n", false, false},
  };
  for (const Case &c : cases) {
    const std::string text = std::string("board 1\n") + c.lines + "  node 3\n";
    const config::ParseResult r = config::parseConfig(text);
    ASSERT_EQ(r.ok, c.ok) << text << r.error;
    if (!c.ok) {
      EXPECT_NE(r.error.find("simulate"), std::string::npos) << r.error;
      continue;
    }
    EXPECT_EQ(r.network.boards.at(0).simulateOnInterface, c.simulate) << text;
  }
  // Outside a board it is refused like every board key.
  EXPECT_FALSE(config::parseConfig("simulate yes\n").ok);
}

TEST(SocketCanBoardSimnet, RealDevicesAreSkippedAndAMissingInterfaceIsAnError) {
  const auto skipped = config::parseConfig("board 1\n  port socketcan hvxnosuch0\n  node 3\n");
  ASSERT_TRUE(skipped.ok);
  simnet::SimulatedNetwork network;
  std::string error;
  ASSERT_TRUE(network.start(skipped.network, 0, error)) << error;
  ASSERT_EQ(network.skipped().size(), 1u);
  EXPECT_NE(network.skipped()[0].reason.find("'simulate yes'"), std::string::npos)
      << network.skipped()[0].reason;
  EXPECT_TRUE(network.served().empty());
  network.stop();

  const auto simulated =
      config::parseConfig("board 1\n  port socketcan hvxnosuch0\n  simulate yes\n  node 3\n");
  ASSERT_TRUE(simulated.ok);
  EXPECT_FALSE(network.start(simulated.network, 0, error));
  EXPECT_NE(error.find("board 1: "), std::string::npos) << error;
  EXPECT_NE(error.find("'hvxnosuch0' does not exist"), std::string::npos) << error;
  EXPECT_TRUE(network.served().empty());
}

// A real bus's loop is never lowered: real-time where the process may, else
// the priority of the thread that started it. The virtual bus's is lowered.
TEST(SocketCanBoardPriority, BusTimeLoopIsNotLoweredAndVirtualLoopIs) {
  const std::string starter = core::describeThreadPriority();
  auto loopPriority = [](core::BoardThreadPriority priority) {
    core::EventLoop loop;
    loop.setThreadPriority(priority);
    loop.start();
    std::string seen;
    loop.post([&] { seen = core::describeThreadPriority(); });
    loop.runSync([] {});
    loop.stop();
    return seen;
  };
  const std::string busTime = loopPriority(core::BoardThreadPriority::kBusTime);
  if (busTime.rfind("SCHED_FIFO ", 0) == 0) {
    const int level = std::stoi(busTime.substr(11));
    EXPECT_GE(level, 1);
    EXPECT_LE(level, core::kBusTimeRealTimePriority);
  } else {
    EXPECT_EQ(busTime, starter) << "a loop that may not go real-time keeps its priority";
  }
  if (starter == "SCHED_OTHER nice 0") {
    EXPECT_EQ(loopPriority(core::BoardThreadPriority::kLowered), "SCHED_OTHER nice 10");
  }
}

}  // namespace
}  // namespace hvx
