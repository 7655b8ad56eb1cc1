// Throughput of the software board through the master library, at
// 1000 kbit/s on the virtual bus: expedited SDO uploads per second and
// received PDO frames per second, each beside the bus's own limit for that
// frame size, first with bit timing on and then with instant timing.
//
// The driver reads its configuration once per process, so each timing runs
// in a child process with its own TERNOX_CONFIG.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HALVEX.h"
#include "TERNOX_sim.h"
#include "can/virtual/frame_timing.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kBoard = 0;
constexpr std::uint8_t kNode = 1;
constexpr int kBurst = 4000;  // the slave's transmit queue holds 4096

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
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

int run(const char *timing) {
  bool real = std::string(timing) == "real";
  if (HALVEX_ActiveBoard(kBoard) != 0 || HALVEX_InitMaster(kBoard, 7) != 0 ||
      HALVEX_AddNode(kBoard, kNode) != 0) {
    std::fprintf(stderr, "board start failed\n");
    return 1;
  }

  // Expedited SDO uploads for two seconds.
  std::uint8_t reply[HALVEX_MAX_REPLY];
  std::uint16_t length = 0;
  int uploads = 0;
  auto start = Clock::now();
  while (Clock::now() - start < std::chrono::seconds(2)) {
    if (HALVEX_SDOReadData(kBoard, kNode, 0x1000, 0, &length, reply) != 0) {
      std::fprintf(stderr, "SDO upload failed\n");
      return 1;
    }
    ++uploads;
  }
  double sdoRate = uploads / seconds(Clock::now() - start);

  // Transmit PDOs, drained as the library's users do. With bit timing one
  // long burst (the bus paces it); instant frames outrun any reader, so there
  // bursts of 200, which the ring of 255 holds, follow each other for 2 s.
  auto readOne = [](hvx::can::CanFrame &frame, std::uint64_t &stamp) {
    std::uint16_t cob;
    std::uint8_t len, data[8];
    std::uint32_t hi, lo;
    if (HALVEX_ReadPDOMessage(kBoard, &cob, &len, data, &hi, &lo) != 0) return false;
    stamp = (std::uint64_t{hi} << 32) | lo;
    frame.id = cob;
    frame.dlc = len;
    for (int i = 0; i < len && i < 8; ++i)
      frame.data[i] = data[i];
    return true;
  };
  hvx::can::CanFrame sample, frame;
  std::uint64_t stamp = 0, firstStamp = 0, lastStamp = 0;
  while (readOne(frame, stamp)) {
  }
  int received = 0;
  int burst = real ? kBurst : 200;
  start = Clock::now();
  auto lastArrival = start;
  bool stalled = false;
  while (!stalled && (real ? received < kBurst : Clock::now() - start < std::chrono::seconds(2))) {
    TERNOX_SimulateFault(kBoard, kNode, TERNOX_FAULT_PDO_BURST, static_cast<std::uint32_t>(burst),
                         0);
    for (int got = 0; got < burst;) {
      if (!readOne(frame, stamp)) {
        if (Clock::now() - lastArrival > std::chrono::seconds(1)) {
          stalled = true;
          break;
        }
        continue;
      }
      if (received == 0) {
        sample = frame;
        firstStamp = stamp;
      }
      lastStamp = stamp;
      ++received;
      ++got;
      lastArrival = Clock::now();
    }
  }
  double pdoRate = received / seconds(lastArrival - start);
  // The board's own time stamps (0.1 ms) show the rate on the bus itself.
  double stampRate =
      lastStamp > firstStamp ? (received - 1) / ((lastStamp - firstStamp) * 1e-4) : 0.0;

  hvx::can::CanFrame sdoFrame = hvx::can::makeFrame(0x601, {0x40, 0x00, 0x10, 0, 0, 0, 0, 0});
  int sdoBits = hvx::can::frameBitsUnstuffed(sdoFrame);
  int pdoBits = hvx::can::frameBitsUnstuffed(sample);
  int pdoStuffed = hvx::can::frameBits(sample);
  if (real) {
    std::printf(
        "%-8s expedited SDO uploads/s  %8.0f   bus limit %5.0f/s (two %d-bit frames, no "
        "stuffing)\n",
        timing, sdoRate, 1e6 / (2.0 * sdoBits), sdoBits);
    std::printf(
        "%-8s received PDO frames/s    %8.0f   bus limit %5.0f/s (%d-byte frames, %d bits; "
        "%.0f/s with this data's %d stuff bits)\n",
        timing, pdoRate, 1e6 / pdoBits, sample.dlc, pdoBits, 1e6 / pdoStuffed,
        pdoStuffed - pdoBits);
  } else {
    std::printf("%-8s expedited SDO uploads/s  %8.0f   no bus limit\n", timing, sdoRate);
    std::printf("%-8s received PDO frames/s    %8.0f   no bus limit\n", timing, pdoRate);
  }
  if (real) {
    std::printf("%-8s   %d frames read; rate by the board's own time stamps %.0f/s\n", timing,
                received, stampRate);
  } else {
    std::printf("%-8s   %d frames read in bursts of %d\n", timing, received, burst);
  }
  HALVEX_ShutdownMaster(kBoard);
  HALVEX_CloseBoard(kBoard);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 2) return run(argv[1]);
  std::printf(
      "Software board at 1000 kbit/s through libHALVEX.so (instant timing: no bus "
      "limit)\n");
  std::fflush(stdout);
  int status = 0;
  for (const char *timing : {"real", "instant"}) {
    std::string config = writeConfig(timing);
    pid_t child = fork();
    if (child == 0) {
      setenv("TERNOX_CONFIG", config.c_str(), 1);
      execl("/proc/self/exe", argv[0], timing, static_cast<char *>(nullptr));
      _exit(127);
    }
    int result = 0;
    waitpid(child, &result, 0);
    std::remove(config.c_str());
    if (!WIFEXITED(result) || WEXITSTATUS(result) != 0) status = 1;
  }
  return status;
}
