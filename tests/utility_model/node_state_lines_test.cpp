#include "formatters/node_state_lines.h"

#include <gtest/gtest.h>

namespace hvx {
namespace {

TEST(NodeStateLines, NodeAndGuardingLines) {
  EXPECT_EQ(nodeLine(3), "    Node 003");
  EXPECT_EQ(nodeLine(17), "    Node 017");
  EXPECT_EQ(nodeLine(127), "    Node 127");
  EXPECT_EQ(guardTimeLine(17, 500), "Node 017 - 00500 ms");
  EXPECT_EQ(guardTimeLine(1, 65535), "Node 001 - 65535 ms");
}

// A heartbeat producer shows its producer time until it is guarded; a
// guarded node shows its guard time whatever else it does.
TEST(NodeStateLines, GuardingLineOfAHeartbeatProducer) {
  NodeRecord node;
  EXPECT_EQ(guardingLine(7, node), "Node 007 - 00000 ms");
  node.HeartbeatTime = 1000;
  EXPECT_EQ(guardingLine(7, node), "Node 007 - heartbeat 1000 ms");
  node.GuardTime = 500;
  EXPECT_EQ(guardingLine(7, node), "Node 007 - 00500 ms");
}

TEST(NodeStateLines, StateLineForEveryKindOfState) {
  EXPECT_EQ(nodeStateLine(17, 4), "Node 017 - Stop Status");
  EXPECT_EQ(nodeStateLine(17, 5), "Node 017 - Operational");
  EXPECT_EQ(nodeStateLine(17, 127), "Node 017 - Pre-Operational");
  EXPECT_EQ(nodeStateLine(17, 0), "Node 017 - Boot-up");
  EXPECT_EQ(nodeStateLine(17, 200), "Node 017 - State 200");
  for (int s = 0; s < 256; ++s) {
    EXPECT_EQ(isRecordedNmtState(static_cast<std::uint8_t>(s)), s == 4 || s == 5 || s == 127) << s;
  }
}

}  // namespace
}  // namespace hvx
