// Bus traces: the line format, the file's buffering and its one-time error
// report, and a node add on the default network traced and read back by
// python-can and converted by can-utils' log2asc.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "can/trace/bus_trace.h"
#include "can/trace/trace_line.h"
#include "config/config_parser.h"
#include "devices/simulated_slave.h"
#include "driver/software_board.h"
#include "network/board_network.h"

namespace hvx::can {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path &path) {
  // A file that cannot be opened yields an empty string.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh directory per test.
fs::path scratchDir(const std::string &name) {
  // The process id keeps runs of different processes apart, and removing first clears what an
  // earlier run left.
  const fs::path dir =
      fs::temp_directory_path() / ("hvx_trace_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(TraceLine, CandumpLogFormat) {
  CanFrame extended = makeFrame(0x1ABCDEF, {0x01, 0xFF});
  // Extended ids print as eight hex digits, standard ones as three.
  extended.extended = true;
  CanFrame remoteWithLength = makeRemoteFrame(0x181, 2);
  CanFrame oversized = makeFrame(0x7FF, {1, 2, 3, 4, 5, 6, 7, 8});
  oversized.dlc = 15;  // never more than eight bytes
  const struct {
    CanFrame frame;
    std::int64_t micros;
    const char *line;
  } cases[] = {
      {makeFrame(0x181, {0x0A, 0x0B, 0x0C, 0x0D}), 1702650000123456,
       "(1702650000.123456) can5 181#0A0B0C0D\n"},
      {makeFrame(0x000, {0x01, 0x00}), 1702650000000001, "(1702650000.000001) can5 000#0100\n"},
      {makeFrame(0x080, {}), 1702650001000000, "(1702650001.000000) can5 080#\n"},
      {makeRemoteFrame(0x701), 5, "(0.000005) can5 701#R\n"},
      {remoteWithLength, 1702650000100000, "(1702650000.100000) can5 181#R2\n"},
      {extended, 1702650000100000, "(1702650000.100000) can5 01ABCDEF#01FF\n"},
      {oversized, 1702650000100000, "(1702650000.100000) can5 7FF#0102030405060708\n"},
  };
  // Each line is the time in seconds with six decimals, the bus name, and id#data in hex. So 5
  // micros prints as 0.000005. A remote frame shows R, followed by its length only when that is
  // nonzero. A dlc of 15 still prints eight bytes.
  for (const auto &c : cases) {
    std::string line;
    appendTraceLine(line, c.frame, c.micros, "can5");
    EXPECT_EQ(line, c.line);
  }
}

TEST(BusTrace, WritesEveryLineByTheCloseAndStampsOriginPlusBusTime) {
  const fs::path dir = scratchDir("close");
  std::string error;
  // The origin of 10^15 micros is added to every bus time, so frame time 250 is stamped
  // 1000000000.000250.
  auto trace = BusTrace::open(dir / "t.log", "vcan0", 1'000'000'000'000'000, nullptr, error);
  ASSERT_NE(trace, nullptr) << error;
  trace->onFrame(makeFrame(0x181, {0x01}), 250);
  trace->onFrame(makeRemoteFrame(0x701), 1'500'000);
  // Before a flush is due nothing needs to be on disk; after the close all is.
  EXPECT_EQ(trace->process(10), 250 + BusTrace::kFlushPeriod);
  // Destroying the trace closes it and writes out the rest.
  trace.reset();
  EXPECT_EQ(readFile(dir / "t.log"),
            "(1000000000.000250) vcan0 181#01\n(1000000001.500000) vcan0 701#R\n");
  fs::remove_all(dir);
}

TEST(BusTrace, PeriodicFlushPutsTheLinesOnDisk) {
  const fs::path dir = scratchDir("period");
  std::string error;
  auto trace = BusTrace::open(dir / "t.log", "can0", 0, nullptr, error);
  ASSERT_NE(trace, nullptr) << error;
  trace->onFrame(makeFrame(0x181, {0x01}), 100);
  // At the deadline the waiting line is flushed, and with nothing left no deadline remains.
  EXPECT_EQ(trace->process(100 + BusTrace::kFlushPeriod), kNever);  // nothing left waiting
  EXPECT_EQ(readFile(dir / "t.log"), "(0.000100) can0 181#01\n");
  fs::remove_all(dir);
}

TEST(BusTrace, AFileThatCannotBeCreatedIsRefusedWithTheReason) {
  std::string error;
  EXPECT_EQ(BusTrace::open("/nonexistent-dir/t.log", "can0", 0, nullptr, error), nullptr);
  // The error text carries the system's reason for the failed open.
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST(BusTrace, AWriteErrorIsReportedOnceAndEndsTheRecording) {
  // /dev/full opens but fails every write with no space left.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::vector<std::string> reports;
  std::string error;
  auto trace = BusTrace::open(
      "/dev/full", "can0", 0, [&](const std::string &text) { reports.push_back(text); }, error);
  ASSERT_NE(trace, nullptr) << error;
  const CanFrame frame = makeFrame(0x181, {1, 2, 3, 4, 5, 6, 7, 8});
  // Far more than one buffer's worth: every full buffer would try a write.
  for (int k = 0; k < 10'000; ++k)
    trace->onFrame(frame, k);
  EXPECT_FALSE(trace->flush());
  trace.reset();
  // Although many buffer writes, the explicit flush and the close all fail, the reporter is called
  // exactly once.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("No space left on device"), std::string::npos) << reports[0];
}

// Records what it receives with the bus time, as the board's stations see it.
class StampingStation : public CanStation {
 public:
  // One received frame with the bus time it arrived at.
  struct Seen {
    CanFrame frame;
    Micros at;
  };
  void onFrame(const CanFrame &frame, Micros now) override {
    // The lock lets the network deliver frames while the test thread reads seen().
    std::lock_guard lock(mutex_);
    seen_.push_back({frame, now});
  }
  // Returns kNever: the station has no timed work.
  Micros process(Micros) override { return kNever; }
  // Returns a copy, so callers scan a snapshot outside the lock.
  std::vector<Seen> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Seen> seen_;
};

// One command exchange with the firmware; its status byte, or -1 without reply.
int exchange(driver::SoftwareBoard &board, std::vector<std::uint8_t> frame) {
  // A failed send counts as no reply.
  if (board.sendCommand(frame.data(), static_cast<std::uint32_t>(frame.size())) != 0) return -1;
  std::vector<std::uint8_t> reply(1024);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls receiveReply without sleeping for up to ten seconds; a reply of zero length also gives
  // -1.
  while (std::chrono::steady_clock::now() < end) {
    std::uint16_t length = 0;
    if (board.receiveReply(reply.data(), &length) == 0) return length > 0 ? reply[0] : -1;
  }
  return -1;
}

std::size_t countFrames(const std::vector<StampingStation::Seen> &seen, std::uint32_t id,
                        bool rtr) {
  std::size_t n = 0;
  for (const auto &s : seen)
    n += s.frame.id == id && s.frame.rtr == rtr;
  return n;
}

bool hasFrame(const std::vector<StampingStation::Seen> &seen, std::uint32_t id, bool rtr) {
  return countFrames(seen, id, rtr) > 0;
}

// Waits, bounded, until the station has seen `n` frames of this kind.
bool awaitFrames(const StampingStation &station, std::uint32_t id, bool rtr, std::size_t n) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Takes a fresh snapshot every millisecond and gives false after ten seconds.
  while (countFrames(station.seen(), id, rtr) < n) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(BusTraceReadBack, NodeAddOnTheDefaultNetworkReadByPythonCanAndLog2asc) {
  const fs::path dir = scratchDir("readback");
  config::ParseResult parsed = config::parseConfig(config::defaultConfigText());
  ASSERT_TRUE(parsed.ok) << parsed.error;
  // The first board of the default configuration, with its trace sent into the scratch directory.
  config::BoardConfig boardConfig = parsed.network.boards.at(0);
  boardConfig.traceFile = dir / "board.log";
  network::BoardNetwork network(boardConfig);
  // The trace is opened when the network is built; if that fails, traceProblem says why.
  ASSERT_NE(network.trace(), nullptr) << network.traceProblem();
  StampingStation station;
  network.addStation(&station);  // before the slaves boot
  network.start();
  {
    // The board lives in an inner scope so it is destroyed before the network is stopped.
    driver::SoftwareBoard board(network);
    board.open();
    board.init();
    // Master on, node 1 added (SDO learning, NMT start), a SYNC, a remote
    // request of its transmit PDO, guarding for a while, an EMCY of the node.
    EXPECT_EQ(exchange(board, {1, 3}), 0);
    EXPECT_EQ(exchange(board, {2, 1, 0, 0, 0}), 0);
    EXPECT_EQ(exchange(board, {14, 0x80, 0x00, 0, 0, 0, 0}), 0);
    EXPECT_EQ(exchange(board, {8, 0x81, 0x01}), 0);
    EXPECT_EQ(exchange(board, {13, 1, 50, 0, 2}), 0);
    // Guarded until three requests are answered (after the boot-up on 0x701).
    EXPECT_TRUE(awaitFrames(station, 0x701, false, 1 + 3));
    EXPECT_EQ(exchange(board, {13, 1, 0, 0, 0}), 0);
    // Run through runOnLoop, so the slave is touched from the network's loop and not from the test
    // thread.
    network.runOnLoop([&] { network.slave(1)->sendEmergency(0x4210, 0x09, {1, 2, 3, 4, 5}); });
    // Node 1's emergency is expected on 0x081.
    EXPECT_TRUE(awaitFrames(station, 0x081, false, 1));
    const std::uint8_t stop[] = {30};
    // This last command is sent without waiting for its reply.
    board.sendCommand(stop, sizeof stop);
    // Frames after this point still reach the trace but not the station, which is why the line
    // counts below allow the trace to be longer.
    network.removeStation(&station);
  }
  // The origin heads expected.txt, next to each frame's bus time.
  const std::int64_t origin = network.trace()->originMicros();
  network.stop();  // writes out the trace

  const auto seen = station.seen();
  // Each id and kind must have crossed the bus: NMT, node 1's SDO request and response, SYNC, the
  // PDO remote request and its answer, guarding requests and answers, and the emergency.
  for (const auto &[id, rtr] : std::vector<std::pair<std::uint32_t, bool>>{{0x000, false},
                                                                           {0x601, false},
                                                                           {0x581, false},
                                                                           {0x080, false},
                                                                           {0x181, true},
                                                                           {0x181, false},
                                                                           {0x701, true},
                                                                           {0x701, false},
                                                                           {0x081, false}}) {
    EXPECT_TRUE(hasFrame(seen, id, rtr)) << std::hex << id << (rtr ? " remote" : "");
  }
  {
    std::ofstream expected(dir / "expected.txt");
    expected << "origin " << origin << "\n";
    for (const auto &s : seen) {
      char line[96];
      // One line per frame: bus time, hex id, then the extended, remote and dlc fields, then data
      // bytes in hex unless the frame is remote.
      std::snprintf(line, sizeof line, "%lld %X %d %d %d ", static_cast<long long>(s.at),
                    static_cast<unsigned>(s.frame.id), s.frame.extended, s.frame.rtr, s.frame.dlc);
      expected << line;
      for (int k = 0; k < s.frame.dlc && !s.frame.rtr; ++k) {
        std::snprintf(line, sizeof line, "%02X", s.frame.data[k]);
        expected << line;
      }
      expected << "\n";
    }
  }

  const std::string trace = (dir / "board.log").string();
  // HVX_TRACE_SCRIPT must expand to a string literal so the adjacent literals join. The script
  // gets the trace and expected.txt and must exit with 0.
  const std::string python =
      "/usr/bin/python3 " HVX_TRACE_SCRIPT " " + trace + " " + (dir / "expected.txt").string();
  EXPECT_EQ(std::system(python.c_str()), 0)
      << python << "\n(python3-can missing? run scripts/install-deps.sh)";

  const std::string asc = (dir / "board.asc").string();
  // The bus name given last names the interface whose lines log2asc converts.
  const std::string convert = "log2asc -I " + trace + " -O " + asc + " " + network.busName();
  ASSERT_EQ(std::system(convert.c_str()), 0)
      << convert << "\n(can-utils missing? run scripts/install-deps.sh)";
  std::size_t traceLines = 0, ascFrames = 0;
  std::istringstream traceText(readFile(trace)), ascText(readFile(asc));
  // Counts the non-empty trace lines and the asc lines containing " Rx ", one for each converted
  // frame.
  for (std::string line; std::getline(traceText, line);)
    traceLines += !line.empty();
  for (std::string line; std::getline(ascText, line);)
    ascFrames += line.find(" Rx ") != std::string::npos;
  // The trace may hold more than the station saw, but the asc must hold exactly one frame per
  // trace line.
  EXPECT_GE(traceLines, seen.size());
  EXPECT_EQ(ascFrames, traceLines);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace hvx::can
