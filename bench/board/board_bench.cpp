// Throughput of the software board through the master library, side by side
// with the limits it is measured against, all in one run on one machine:
//   - expedited SDO uploads/s with instant timing, against a bare round trip
//     between two threads measured by this program (the floor of a design in
//     which every exchange crosses to the board's thread and back);
//   - with bit timing at 1000 kbit/s: expedited uploads/s against the bus's
//     4505/s, segmented upload throughput against its ceiling, node add time
//     at 1000 and 125 kbit/s, received PDO frames/s against the bus's limit.
// The machine may be shared: every figure is measured several times and
// printed as min / median / max, with the load average at the start.
//
// The driver reads its configuration once per process, so each timing runs
// in a child process with its own TERNOX_CONFIG.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HALVEX.h"
#include "TERNOX_sim.h"
#include "can/virtual/frame_timing.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kBoard = 0;
constexpr std::uint8_t kNode = 1;
constexpr int kRuns = 5;
constexpr int kBurst = 4000;                 // the slave's transmit queue holds 4096
constexpr std::uint16_t kUserText = 0x2001;  // a writable text object of the slaves
constexpr std::uint16_t kLongText = 255;     // the longest text it holds

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

struct Spread {
  double min, median, max;
};

template <typename Fn>
Spread measure(Fn once, int runs = kRuns) {
  std::vector<double> v;
  for (int i = 0; i < runs; ++i)
    v.push_back(once());
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

void printRow(const char *what, Spread s, const char *unit, const std::string &against) {
  std::printf("  %-34s %9.0f %9.0f %9.0f %-6s %s\n", what, s.min, s.median, s.max, unit,
              against.c_str());
}

std::string fmt(const char *format, double a, double b = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// A request handed to a second thread and its answer handed back, both by
// mutex and condition variable: what one exchange with the board's thread
// costs at least. Round trips per second.
double bareRoundTrips() {
  std::mutex m;
  std::condition_variable cv;
  int request = 0, answer = 0;
  bool stop = false;
  std::thread peer([&] {
    std::unique_lock lock(m);
    for (;;) {
      cv.wait(lock, [&] { return stop || request != answer; });
      if (stop) return;
      answer = request;
      cv.notify_all();
    }
  });
  constexpr int kTrips = 20000;
  auto start = Clock::now();
  {
    std::unique_lock lock(m);
    for (int i = 1; i <= kTrips; ++i) {
      request = i;
      cv.notify_all();
      cv.wait(lock, [&] { return answer == i; });
    }
    stop = true;
    cv.notify_all();
  }
  double rate = kTrips / seconds(Clock::now() - start);
  peer.join();
  return rate;
}

std::string writeConfig(const char *timing) {
  std::string path =
      std::string("/tmp/hvx-board-bench-") + timing + "-" + std::to_string(getpid()) + ".conf";
  FILE *f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return {};
  // Eight digital input groups: transmit PDO 1 carries 8 bytes.
  std::fprintf(f,
               "board 0\n  port virtual\n  timing %s\n  node 1\n    kind digital\n"
               "    name Bench I/O\n    di 8\n    do 1\n",
               timing);
  std::fclose(f);
  return path;
}

bool start(std::uint8_t baudCode) {
  return HALVEX_InitMaster(kBoard, baudCode) == 0 && HALVEX_AddNode(kBoard, kNode) == 0;
}

double expeditedUploads() {
  std::uint8_t reply[HALVEX_MAX_REPLY];
  std::uint16_t length = 0;
  int uploads = 0;
  auto begin = Clock::now();
  while (Clock::now() - begin < std::chrono::milliseconds(500)) {
    if (HALVEX_SDOReadData(kBoard, kNode, 0x1000, 0, &length, reply) != 0) std::exit(2);
    ++uploads;
  }
  return uploads / seconds(Clock::now() - begin);
}

// Bytes per second of segmented uploads of a 255-byte text.
double segmentedUpload() {
  std::uint8_t reply[HALVEX_MAX_REPLY];
  std::uint16_t length = 0;
  auto begin = Clock::now();
  constexpr int kUploads = 4;
  for (int i = 0; i < kUploads; ++i) {
    int32_t rc = HALVEX_SDOReadData(kBoard, kNode, kUserText, 0, &length, reply);
    if (rc != 0 || length != kLongText) {
      std::fprintf(stderr, "segmented upload: result %d, %u bytes\n", rc, length);
      std::exit(3);
    }
  }
  return kUploads * kLongText / seconds(Clock::now() - begin);
}

// Milliseconds one node add takes (the library's pauses included).
double nodeAdd() {
  if (HALVEX_RemoveNode(kBoard, kNode) != 0) std::exit(4);
  auto begin = Clock::now();
  if (HALVEX_AddNode(kBoard, kNode) != 0) std::exit(4);
  return seconds(Clock::now() - begin) * 1e3;
}

bool readOne(std::uint8_t &dlc, std::uint64_t &stamp) {
  std::uint16_t cob;
  std::uint8_t data[8];
  std::uint32_t hi, lo;
  if (HALVEX_ReadPDOMessage(kBoard, &cob, &dlc, data, &hi, &lo) != 0) return false;
  stamp = (std::uint64_t{hi} << 32) | lo;
  return true;
}

// Received PDO frames per second of one burst the bus paces, drained as the
// library's users do.
double receivedPdos() {
  std::uint8_t dlc;
  std::uint64_t stamp;
  while (readOne(dlc, stamp)) {
  }
  TERNOX_SimulateFault(kBoard, kNode, TERNOX_FAULT_PDO_BURST, kBurst, 0);
  int received = 0;
  auto begin = Clock::now(), last = begin;
  while (received < kBurst && Clock::now() - last < std::chrono::seconds(1)) {
    if (readOne(dlc, stamp)) {
      ++received;
      last = Clock::now();
    }
  }
  return received / seconds(last - begin);
}

hvx::can::CanFrame frameOf(std::uint32_t id, const std::uint8_t *data) {
  hvx::can::CanFrame frame;
  frame.id = id;
  frame.dlc = 8;
  std::copy(data, data + 8, frame.data.begin());
  return frame;
}

// Microseconds at 1000 kbit/s the frames of one upload of `value` (as the
// server sends it) occupy the bus, stuff bits counted as the virtual bus
// counts them: the initiate exchange, then a request and a segment for each
// 7 bytes (none for an expedited value).
double uploadBusMicros(const std::uint8_t *initiateResponse,
                       const std::vector<std::uint8_t> &value) {
  const std::uint8_t initiate[8] = {0x40, initiateResponse[1], initiateResponse[2],
                                    initiateResponse[3]};
  double bits = hvx::can::frameBits(frameOf(0x600 + kNode, initiate)) +
                hvx::can::frameBits(frameOf(0x580 + kNode, initiateResponse));
  bool toggle = false;
  for (std::size_t offset = 0; offset < value.size(); offset += 7) {
    const std::size_t n = std::min<std::size_t>(7, value.size() - offset);
    const bool last = offset + n >= value.size();
    const std::uint8_t request[8] = {static_cast<std::uint8_t>(0x60 | (toggle ? 0x10 : 0))};
    std::uint8_t segment[8] = {
        static_cast<std::uint8_t>((toggle ? 0x10 : 0) | (7 - n) << 1 | (last ? 1 : 0))};
    std::copy_n(value.begin() + static_cast<std::ptrdiff_t>(offset), n, segment + 1);
    bits += hvx::can::frameBits(frameOf(0x600 + kNode, request)) +
            hvx::can::frameBits(frameOf(0x580 + kNode, segment));
    toggle = !toggle;
  }
  return bits;  // one bit a microsecond
}

int runReal() {
  if (HALVEX_ActiveBoard(kBoard) != 0 || !start(7)) return 1;
  std::vector<std::uint8_t> text(kLongText, 'x');
  std::uint8_t reply[HALVEX_MAX_REPLY];
  std::uint16_t length = 0;
  if (HALVEX_SDOWriteData(kBoard, kNode, kUserText, 0, kLongText, text.data(), &length, reply) !=
          0 ||
      reply[0] == 0x80) {
    std::fprintf(stderr, "text download refused\n");
    return 1;
  }

  using hvx::can::makeFrame;
  const double sdoBits =
      hvx::can::frameBitsUnstuffed(makeFrame(0x601, {0x40, 0, 0x10, 0, 0, 0, 0, 0}));
  const double sdoCeiling = 1e6 / (2 * sdoBits);
  const double segmentCeiling = 7 * sdoCeiling;
  const hvx::can::CanFrame pdo = makeFrame(0x181, {0, 0, 0, 0, 0, 0, 0, 0});
  const double pdoCeiling = 1e6 / hvx::can::frameBitsUnstuffed(pdo);
  // The same ceilings with the stuff bits of the frames as they travel: the
  // bus model counts them, so no exchange can beat these.
  if (HALVEX_SDOReadData(kBoard, kNode, 0x1000, 0, &length, reply) != 0 || length != 8) {
    std::fprintf(stderr, "device type upload failed\n");
    return 1;
  }
  const double sdoStuffed = 1e6 / uploadBusMicros(reply, {});
  const std::uint8_t textInitiate[8] = {0x41, kUserText & 0xFF, kUserText >> 8, 0, kLongText};
  const double segmentStuffed = 1e6 * kLongText / uploadBusMicros(textInitiate, text);

  std::printf("bit timing at 1000 kbit/s\n");
  Spread s = measure(expeditedUploads);
  printRow("expedited SDO uploads", s, "/s",
           fmt("bus ceiling %.0f/s: %.0f %% (median)", sdoCeiling, 100 * s.median / sdoCeiling));
  printRow("", {sdoStuffed, sdoStuffed, sdoStuffed}, "/s",
           fmt("  with stuff bits the ceiling is %.0f/s: %.0f %%", sdoStuffed,
               100 * s.median / sdoStuffed));
  s = measure(segmentedUpload);
  printRow("segmented upload, 255 bytes", s, "B/s",
           fmt("ceiling %.0f B/s (7-byte segments): %.0f %%", segmentCeiling,
               100 * s.median / segmentCeiling));
  printRow("", {segmentStuffed, segmentStuffed, segmentStuffed}, "B/s",
           fmt("  with stuff bits the ceiling is %.0f B/s: %.0f %%", segmentStuffed,
               100 * s.median / segmentStuffed));
  s = measure(receivedPdos, 3);
  printRow("received PDO frames", s, "/s",
           fmt("bus ceiling %.0f/s (data frames of 8 bytes, stuff bits aside): %.0f %%", pdoCeiling,
               100 * s.median / pdoCeiling));
  s = measure(nodeAdd);
  printRow("node add, ms", s, "ms", "its 50 x 1-ms pause included");
  if (!start(3)) return 1;
  std::printf("bit timing at 125 kbit/s\n");
  s = measure(nodeAdd);
  printRow("node add, ms", s, "ms", "its 50 x 1-ms pause included");
  HALVEX_ShutdownMaster(kBoard);
  HALVEX_CloseBoard(kBoard);
  return 0;
}

int runInstant() {
  if (HALVEX_ActiveBoard(kBoard) != 0 || !start(7)) return 1;
  Spread trips = measure(bareRoundTrips);
  Spread s = measure(expeditedUploads);
  std::printf("instant timing\n");
  printRow("bare two-thread round trips", trips, "/s",
           fmt("%.1f us each (median)", 1e6 / trips.median));
  printRow("expedited SDO uploads", s, "/s",
           fmt("%.1f us each: %.2f round trips (median; goal at most 2)", 1e6 / s.median,
               trips.median / s.median));
  HALVEX_ShutdownMaster(kBoard);
  HALVEX_CloseBoard(kBoard);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 2) return std::string(argv[1]) == "real" ? runReal() : runInstant();
  double load[3] = {0, 0, 0};
  if (FILE *f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
    std::fclose(f);
  }
  std::printf(
      "Software board through libHALVEX.so, %u CPUs, load average %.2f %.2f %.2f\n"
      "  %-34s %9s %9s %9s\n",
      std::thread::hardware_concurrency(), load[0], load[1], load[2], "", "min", "median", "max");
  std::fflush(stdout);
  int status = 0;
  for (const char *timing : {"instant", "real"}) {
    std::string config = writeConfig(timing);
    pid_t child = fork();
    if (child == 0) {
      setenv("TERNOX_CONFIG", config.c_str(), 1);
      execl("/proc/self/exe", argv[0], timing, static_cast<char *>(nullptr));
      _exit(127);
    }
    int result = 0;
    waitpid(child, &result, 0);
    std::fflush(stdout);
    std::remove(config.c_str());
    if (!WIFEXITED(result) || WEXITSTATUS(result) != 0) {
      std::printf("  %s timing failed (status %d)\n", timing, WEXITSTATUS(result));
      status = 1;
    }
  }
  return status;
}
