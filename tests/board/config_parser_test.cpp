// The board configuration text: keys, defaults, the built-in network, and
// malformed input that must be refused with its line.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/config_parser.h"

namespace hvx::config {
namespace {

// Hex and decimal numbers are both accepted, and text after '#' is dropped as a comment except
// inside a quoted name, so "Pump # 3" keeps its '#' and the trailing spaces after the closing
// quote are ignored.
TEST(ConfigParser, ReadsBoardsNodesAndFaults) {
  auto r = parseConfig(R"(# two boards
board 9
  port socketcan vcan0
  timing instant
  socketcand 127.0.0.1:30000
  reply-delay-ms 200
  trace /tmp/board9.log   # every frame
  node 0x10
    kind analog
    name "Pump # 3"   
    ai 4
    ao 0x2
    input-change-ms 100
    event-timer-ms 50
    tx-type 1
    emcy-every-ms 1000
    silent-after-ms 5000
    pdo-burst 300
    sdo-abort 0x6401 2 0x06090011
    sdo-abort 0x2000 0
board 3
  socketcand
)");
  // ASSERT rather than EXPECT: the checks below index into boards and nodes and would read past
  // the vectors if parsing had failed.
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.network.boards.size(), 2u);
  const BoardConfig &b = r.network.boards[0];
  EXPECT_EQ(b.switchNo, 9);
  EXPECT_EQ(b.port, PortKind::kSocketCan);
  EXPECT_EQ(b.interfaceName, "vcan0");
  EXPECT_EQ(b.timing, BitTiming::kInstant);
  ASSERT_TRUE(b.socketcand);
  EXPECT_EQ(b.socketcand->port, 30000);
  EXPECT_EQ(b.replyDelayMs, 200u);
  EXPECT_EQ(b.traceFile, "/tmp/board9.log");
  ASSERT_EQ(b.nodes.size(), 1u);
  const auto &n = b.nodes[0];
  EXPECT_EQ(n.nodeId, 0x10);
  EXPECT_EQ(n.kind, devices::DeviceKind::kAnalog);
  EXPECT_EQ(n.name, "Pump # 3");
  EXPECT_EQ(n.aiChannels, 4);
  EXPECT_EQ(n.aoChannels, 2);
  EXPECT_EQ(n.inputChangeMs, 100u);
  EXPECT_EQ(n.eventTimerMs, 50);
  EXPECT_EQ(n.tpdoTxType, 1);
  EXPECT_EQ(n.emcyEveryMs, 1000u);
  EXPECT_EQ(n.silentAfterMs, 5000u);
  EXPECT_EQ(n.pdoBurst, 300);
  ASSERT_EQ(n.sdoAborts.size(), 2u);
  EXPECT_EQ(n.sdoAborts[0].abortCode, 0x06090011u);
  // The first abort gives its code as the third value; the second gives only two values, so its
  // code falls back to the default.
  EXPECT_EQ(n.sdoAborts[1].abortCode, 0x08000000u);  // default: general error
  const BoardConfig &b2 = r.network.boards[1];
  // Board 3 has no port or timing line, so both come from the defaults.
  EXPECT_EQ(b2.port, PortKind::kVirtual);
  EXPECT_EQ(b2.timing, BitTiming::kReal);
  // A bare "socketcand" with no value still enables it, taking the default address and port
  // checked below.
  ASSERT_TRUE(b2.socketcand);
  EXPECT_EQ(b2.socketcand->address, "127.0.0.1");
  EXPECT_EQ(b2.socketcand->port, 29536);
  EXPECT_EQ(b2.traceFile, "");  // no trace unless asked
}

// Checks properties of the built-in text instead of its exact contents, so the default network can
// change as long as it keeps these properties.
TEST(ConfigParser, DefaultNetworkHasBoardsOutOfSwitchOrderAndSeveralKinds) {
  auto r = parseConfig(defaultConfigText());
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_GE(r.network.boards.size(), 2u);
  bool differs = false;
  for (std::size_t i = 0; i < r.network.boards.size(); ++i) {
    // Boards listed as switch 0 then 1 would leave differs false; any board whose switch number is
    // not its position in the list makes it true.
    differs |= r.network.boards[i].switchNo != i;
  }
  EXPECT_TRUE(differs);
  for (const auto &b : r.network.boards) {
    EXPECT_EQ(b.port, PortKind::kVirtual);
    EXPECT_GE(b.nodes.size(), 2u);
    for (const auto &n : b.nodes)
      EXPECT_GT(n.inputChangeMs, 0u);
  }
  // Only the first board's nodes are counted: that one board must hold digital, analog and mixed
  // nodes.
  std::set<devices::DeviceKind> kinds;
  for (const auto &n : r.network.boards[0].nodes)
    kinds.insert(n.kind);
  EXPECT_EQ(kinds.size(), 3u);
}

TEST(ConfigParser, MalformedInputIsRefusedWithItsLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Boards 0 to 15 use every allowed switch number exactly once.
  std::string sixteenBoards;
  for (int i = 0; i < 16; ++i)
    sixteenBoards += "board " + std::to_string(i) + "\n";
  // The 16-board text must parse, so the failure in the second case comes only from the added
  // line; that line is "board 16", also a bad switch number, yet the expected error is the board
  // count, so the count is checked first.
  ASSERT_TRUE(parseConfig(sixteenBoards).ok);
  // Empty or comment-only text fails with no line number; every other error names its line,
  // counted from 1 over the whole text.
  const Case cases[] = {
      {"", "no board defined"},
      {sixteenBoards + "board 16\n", "line 17: more than 16 boards"},
      {"# nothing\n", "no board defined"},
      {"node 1\n", "line 1: 'node' before the first 'board' line"},
      {"board 16\n", "line 1: bad switch number '16' (0..15)"},
      {"board 1\nboard 1\n", "line 2: switch number 1 used twice"},
      {"board 1\n  di 2\n", "line 2: 'di' outside a 'node' section"},
      {"board 1\nnode 0\n", "line 2: node id 0 is not allowed"},
      {"board 1\nnode 128\n", "line 2: bad node id '128' (0..127)"},
      {"board 1\nnode 3\nnode 3\n", "line 3: node 3 used twice on a board"},
      {"board 1\nnode 3\nkind robot\n", "line 3: 'kind' takes digital, analog or mixed"},
      {"board 1\nnode 3\ndi -1\n", "line 3: bad count '-1' (0..64)"},
      {"board 1\nnode 3\ndi 1 2\n", "line 3: 'di' takes 1 value"},
      {"board 1\nnode 3\ntx-type 0x1FF\n", "line 3: bad transmission type '0x1FF' (0..255)"},
      {"board 1\nport serial\n", "line 2: 'port' takes 'virtual' or 'socketcan IFNAME'"},
      {"board 1\ntiming fast\n", "line 2: 'timing' takes 'real' or 'instant'"},
      {"board 1\nsocketcand 127.0.0.1\n", "line 2: 'socketcand' takes ADDRESS:PORT"},
      {"board 1\nsocketcand :80\n", "line 2: 'socketcand' takes ADDRESS:PORT"},
      {"board 1\nsocketcand 127.0.0.1:70000\n", "line 2: bad port '70000' (0..65535)"},
      {"board 1\nfrobnicate\n", "line 2: unknown key 'frobnicate'"},
      {"board 1\ntrace\n", "line 2: 'trace' takes 1 value(s)"},
      {"board 1\ntrace a b.log\n", "line 2: 'trace' takes 1 value(s)"},
      {"board 1\ntrace a\x01.log\n", "line 2: control character in the trace file name"},
      {"board 1\ntrace " + std::string(1001, 'x') + "\n",
       "line 2: trace file name longer than 1000 characters"},
      {"board 1\ntrace t.log\nboard 2\ntrace t.log\n",
       "line 4: trace file 't.log' used by board 1 too"},
      {"board 1\nnode 2\nname\n", "line 3: 'name' needs a text"},
      {"board 1\nnode 2\nname " + std::string(65, 'x') + "\n",
       "line 3: name longer than 64 characters"},
      {"board 1\nnode 2\nname a\x01z\n", "line 3: control character in name"},
      {"board 1\n" + std::string(2000, ' ') + "\n", "line 2: line longer than 1024 characters"},
      {"board 1\nnode 2\nsdo-abort 0x10000 0\n", "line 3: bad index '0x10000' (0..65535)"},
      {"board 1\nnode 2\ninput-change-ms 99999999999999999999999\n",
       "line 3: bad period '99999999999999999999999' (0..3600000)"},
  };
  for (const auto &c : cases) {
    auto r = parseConfig(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.error, c.error) << c.text;
    // A failed parse returns no boards at all, not the ones read before the bad line.
    EXPECT_TRUE(r.network.boards.empty());
  }
}

}  // namespace
}  // namespace hvx::config
