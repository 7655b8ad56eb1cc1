// What a bus trace costs the bus loop per frame: formatting the line and
// handing it to the buffer, the writes of full buffers included. Compare
// with the bus time of one frame (an 8-byte frame at 1000 kbit/s takes about
// 110 microseconds).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "can/trace/bus_trace.h"

namespace {

constexpr int kFrames = 1'000'000;
constexpr int kRuns = 5;

// Nanoseconds per frame of one run of kFrames, or a negative number.
double run(const std::string &path) {
  std::string error;
  auto trace = hvx::can::BusTrace::open(path, "can5", 1'797'000'000'000'000, nullptr, error);
  if (!trace) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return -1;
  }
  hvx::can::CanFrame frame = hvx::can::makeFrame(0x181, {1, 2, 3, 4, 5, 6, 7, 8});
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < kFrames; ++k) {
    frame.data[0] = static_cast<std::uint8_t>(k);
    trace->onFrame(frame, k * 111);
  }
  trace->flush();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::nano>(elapsed).count() / kFrames;
}

}  // namespace

int main() {
  double load[3] = {0, 0, 0};
  if (FILE *f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
    std::fclose(f);
  }
  const std::string path = "/tmp/hvx_trace_bench_" + std::to_string(::getpid()) + ".log";
  std::vector<double> ns;
  for (int r = 0; r < kRuns; ++r) {
    const double one = run(path);
    if (one < 0) return 1;
    ns.push_back(one);
  }
  ::unlink(path.c_str());
  std::sort(ns.begin(), ns.end());
  std::printf(
      "Bus trace to /tmp, %u CPUs, load average %.2f %.2f %.2f; %d runs of %d 8-byte frames\n"
      "  ns per frame: min %.0f, median %.0f, max %.0f (median %.2f %% of the frame's bus\n"
      "  time at 1000 kbit/s)\n",
      std::thread::hardware_concurrency(), load[0], load[1], load[2], kRuns, kFrames, ns.front(),
      ns[ns.size() / 2], ns.back(), ns[ns.size() / 2] / 1100.0);
  return 0;
}
