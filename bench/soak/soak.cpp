// Soak of a full installation through the master library: sixteen software
// boards on virtual buses with real bit timing, each with CiA 401 slaves
// sending analogue PDOs as fast as their inputs change, a receive worker per
// board draining the rings every millisecond, SDO traffic on every board, and
// a socketcand client connecting to one board after the other and leaving
// again every few seconds. Every report period it prints the process's
// memory, threads and open files, the PDO rate, ring losses and SDO failures;
// at the end, whether any of them grew after the first period (warm-up).
//
// Ring losses: the worker reads the ring's count before every record it
// takes. An overflow leaves the ring holding 255 records, and the count can
// fall by one read at most before the worker looks again, so a peak below
// 254 proves that the ring lost nothing in that period. Beside it, steps
// missing between two records of one slave are counted from the records (the
// first analogue input is a ramp whose value gives its step): they include
// steps a slave skipped because its loop ran late, so that figure is an upper
// bound of what went missing anywhere between slave and application.
//
//   soak [--minutes M] [--report-seconds S] [--boards N] [--nodes N]
//        [--baud CODE] [--change-ms MS]
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HALVEX.h"
#include "free_port.h"
#include "soak_probe.h"

namespace {

using Clock = std::chrono::steady_clock;
using hvx::soak::ProcessFigures;

struct Options {
  int minutes = 30;
  int reportSeconds = 60;
  int boards = 16;
  int nodes = 3;
  int baudCode = 4;  // 250 kbit/s: three slaves with 8-byte PDOs every 2 ms keep it ~75 % busy
  int changeMs = 2;
};

bool parse(int argc, char **argv, Options &o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (key == "--minutes")
      o.minutes = value;
    else if (key == "--report-seconds")
      o.reportSeconds = value;
    else if (key == "--boards")
      o.boards = value;
    else if (key == "--nodes")
      o.nodes = value;
    else if (key == "--baud")
      o.baudCode = value;
    else if (key == "--change-ms")
      o.changeMs = value;
    else
      return false;
  }
  return argc % 2 == 1 && o.minutes > 0 && o.reportSeconds > 0 && o.boards >= 1 && o.boards <= 16 &&
         o.nodes >= 1 && o.nodes <= 100 && o.baudCode >= 0 && o.baudCode <= 7 && o.changeMs >= 1;
}

// The inverse of the ramp: the slaves' first analogue input is
// (step * 0x100) mod 0x7FF1, and 0x100 has an inverse modulo 0x7FF1.
constexpr std::uint32_t kRampModulus = 0x7FF1;
constexpr std::uint32_t kRampInverse = 30578;  // 0x100 * 30578 = 1 (mod 0x7FF1)
static_assert((0x100ull * kRampInverse) % kRampModulus == 1);

struct Counters {
  std::atomic<std::uint64_t> records{0};
  std::atomic<std::uint64_t> gaps{0};      // steps missing between records of one slave
  std::atomic<std::uint64_t> repeats{0};   // a step seen twice
  std::atomic<std::uint32_t> ringPeak{0};  // most records found waiting in a ring, this period
  std::atomic<std::uint64_t> sdoOk{0};
  std::atomic<std::uint64_t> sdoFailed{0};
  std::atomic<std::uint64_t> clientsOk{0};
  std::atomic<std::uint64_t> clientsFailed{0};
  std::atomic<std::uint64_t> clientFrames{0};
  // Held by the visiting client from connect to a moment after its close, and
  // by the sampler while it counts open files, so that a count never includes
  // the visit's two sockets.
  std::mutex visitGate;
};

// Drains one board's PDO ring every millisecond, as the utility's receive
// worker does, and checks each slave's ramp.
void receiveWorker(std::uint32_t board, int nodes, Counters &c, const std::atomic<bool> &stop) {
  std::vector<std::int64_t> lastStep(nodes + 1, -1);
  while (!stop) {
    for (;;) {
      const auto pending = static_cast<std::uint32_t>(HALVEX_ReadPDOCount(board));
      if (pending == 0) break;
      std::uint32_t peak = c.ringPeak.load();
      while (pending > peak && !c.ringPeak.compare_exchange_weak(peak, pending)) {
      }
      std::uint16_t cobId = 0;
      std::uint8_t length = 0, data[8] = {};
      std::uint32_t high = 0, low = 0;
      if (HALVEX_ReadPDOMessage(board, &cobId, &length, data, &high, &low) != 0) break;
      ++c.records;
      const int node = cobId - 0x280;
      if (node < 1 || node > nodes || length < 2) continue;
      const std::uint32_t value = data[0] | (data[1] << 8);
      const auto step =
          static_cast<std::int64_t>((value * std::uint64_t{kRampInverse}) % kRampModulus);
      if (lastStep[node] >= 0) {
        const std::int64_t d = (step - lastStep[node] + kRampModulus) % kRampModulus;
        if (d == 0)
          ++c.repeats;
        else if (d > 1)
          c.gaps += static_cast<std::uint64_t>(d - 1);
      }
      lastStep[node] = step;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// SDO traffic on one board: expedited reads of every slave's device type and
// analogue input, a segmented read of its name now and then.
void sdoWorker(std::uint32_t board, int nodes, Counters &c, const std::atomic<bool> &stop) {
  std::uint8_t reply[HALVEX_MAX_REPLY];
  for (std::uint64_t round = 0; !stop; ++round) {
    const auto node = static_cast<std::uint8_t>(1 + round % nodes);
    const std::uint16_t index = round % 10 == 0 ? 0x1008 : (round % 2 ? 0x6401 : 0x1000);
    std::uint16_t length = 0;
    const int32_t rc =
        HALVEX_SDOReadData(board, node, index, index == 0x6401 ? 1 : 0, &length, reply);
    if (rc == 0 && length > 0 && reply[0] != 0x80)
      ++c.sdoOk;
    else
      ++c.sdoFailed;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Reads until `want` '>' have arrived or the time is up; returns how many did.
int readElements(int fd, int want, Clock::time_point until) {
  int seen = 0;
  char buffer[4096];
  while (seen < want && Clock::now() < until) {
    timeval tv{0, 100'000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i)
      seen += buffer[i] == '>';
  }
  return seen;
}

// A socketcand client visiting the boards in turn: connects, opens raw mode,
// watches the bus for a second, leaves (every other time by a reset).
void clientChurn(const std::vector<std::uint16_t> &ports, Counters &c,
                 const std::atomic<bool> &stop) {
  for (std::size_t visit = 0; !stop; ++visit) {
    std::unique_lock gate(c.visitGate);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(ports[visit % ports.size()]);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    ok = ok && readElements(fd, 1, deadline) == 1;  // < hi >
    const char open[] = "< open vcan0 >< rawmode >";
    ok = ok && ::send(fd, open, sizeof open - 1, MSG_NOSIGNAL) == sizeof open - 1;
    if (ok) {
      const int frames = readElements(fd, 1 << 30, Clock::now() + std::chrono::seconds(1));
      ok = frames > 2;  // two answers, then frames
      c.clientFrames += static_cast<std::uint64_t>(frames > 2 ? frames - 2 : 0);
    }
    if (visit % 2 == 1) {
      linger l{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    ::close(fd);
    ++(ok ? c.clientsOk : c.clientsFailed);
    // The endpoint closes its side when it reads the end of the stream.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    gate.unlock();
    for (int i = 0; i < 20 && !stop; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

std::string writeConfig(const Options &o, const std::vector<std::uint16_t> &ports) {
  const std::string path = "/tmp/hvx-soak-" + std::to_string(::getpid()) + ".conf";
  std::ofstream f(path);
  for (int b = 0; b < o.boards; ++b) {
    f << "board " << b << "\n  timing real\n  socketcand 127.0.0.1:" << ports[b] << "\n";
    for (int n = 1; n <= o.nodes; ++n) {
      f << "  node " << n << "\n    kind analog\n    ai 4\n    ao 1\n    input-change-ms "
        << o.changeMs << "\n";
    }
  }
  return path;
}

struct Sample {
  ProcessFigures process;
  std::uint64_t records, gaps, repeats;
  std::uint32_t ringPeak;
  std::uint64_t sdoOk, sdoFailed, clientsOk, clientsFailed;
};

// Takes the period's figures; the ring peak starts again from zero.
Sample sample(Counters &c) {
  ProcessFigures process;
  {
    std::lock_guard gate(c.visitGate);
    process = hvx::soak::probeProcess();
  }
  return {process, c.records,   c.gaps,      c.repeats,      c.ringPeak.exchange(0),
          c.sdoOk, c.sdoFailed, c.clientsOk, c.clientsFailed};
}

}  // namespace

int main(int argc, char **argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: soak [--minutes M] [--report-seconds S] [--boards 1-16] [--nodes N] "
                 "[--baud 0-7] [--change-ms MS]\n");
    return 2;
  }
  std::vector<std::uint16_t> ports;
  for (int b = 0; b < o.boards; ++b)
    ports.push_back(hvx::testing::freePort());
  const std::string config = writeConfig(o, ports);
  ::setenv("TERNOX_CONFIG", config.c_str(), 1);

  std::printf(
      "soak: %d boards x %d analogue slaves, bit-rate code %d, inputs every %d ms, "
      "%d min, report every %d s\n",
      o.boards, o.nodes, o.baudCode, o.changeMs, o.minutes, o.reportSeconds);
  const auto startUp = Clock::now();
  for (int b = 0; b < o.boards; ++b) {
    const auto board = static_cast<std::uint32_t>(b);
    if (HALVEX_ActiveBoard(board) != 0 ||
        HALVEX_InitMaster(board, static_cast<std::uint8_t>(o.baudCode)) != 0) {
      std::fprintf(stderr, "soak: board %d does not start\n", b);
      return 1;
    }
    for (int n = 1; n <= o.nodes; ++n) {
      if (const int32_t rc = HALVEX_AddNode(board, static_cast<std::uint8_t>(n))) {
        std::fprintf(stderr, "soak: board %d node %d add failed, error = %d\n", b, n, rc);
        return 1;
      }
    }
  }
  std::printf("soak: network up in %.1f s\n",
              std::chrono::duration<double>(Clock::now() - startUp).count());

  Counters counters;
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int b = 0; b < o.boards; ++b) {
    threads.emplace_back(receiveWorker, static_cast<std::uint32_t>(b), o.nodes, std::ref(counters),
                         std::cref(stop));
    threads.emplace_back(sdoWorker, static_cast<std::uint32_t>(b), o.nodes, std::ref(counters),
                         std::cref(stop));
  }
  threads.emplace_back(clientChurn, std::cref(ports), std::ref(counters), std::cref(stop));

  std::printf("%7s %9s %9s %7s %5s %8s %9s %9s %7s %8s %8s %8s\n", "time_s", "rss_KiB", "live_KiB",
              "threads", "fds", "pdo/s", "ring_peak", "step_gap", "repeats", "sdo_ok", "sdo_fail",
              "clients");
  std::vector<Sample> samples;
  Sample previous = sample(counters);
  const auto begin = Clock::now();
  const auto end = begin + std::chrono::minutes(o.minutes);
  for (int period = 1; Clock::now() < end; ++period) {
    std::this_thread::sleep_until(
        std::min(end, begin + std::chrono::seconds(o.reportSeconds) * period));
    const Sample s = sample(counters);
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    const double span = o.reportSeconds;
    std::printf("%7.0f %9llu %9llu %7u %5u %8.0f %9llu %9llu %7llu %8llu %8llu %5llu/%llu\n",
                seconds, static_cast<unsigned long long>(s.process.rssKiB),
                static_cast<unsigned long long>(s.process.liveKiB), s.process.threads,
                s.process.openFiles, (s.records - previous.records) / span,
                static_cast<unsigned long long>(s.ringPeak),
                static_cast<unsigned long long>(s.gaps - previous.gaps),
                static_cast<unsigned long long>(s.repeats - previous.repeats),
                static_cast<unsigned long long>(s.sdoOk - previous.sdoOk),
                static_cast<unsigned long long>(s.sdoFailed - previous.sdoFailed),
                static_cast<unsigned long long>(s.clientsOk - previous.clientsOk),
                static_cast<unsigned long long>(s.clientsOk + s.clientsFailed - previous.clientsOk -
                                                previous.clientsFailed));
    std::fflush(stdout);
    samples.push_back(s);
    previous = s;
  }
  stop = true;
  for (auto &t : threads)
    t.join();
  for (int b = 0; b < o.boards; ++b) {
    HALVEX_ShutdownMaster(static_cast<std::uint32_t>(b));
    HALVEX_CloseBoard(static_cast<std::uint32_t>(b));
  }
  std::remove(config.c_str());

  // Growth after warm-up: the first period is the lists' and queues' own growth.
  if (samples.size() < 3) {
    std::printf("soak: too short to compare (need three report periods)\n");
    return 0;
  }
  const Sample &first = samples[0];
  const Sample &middle = samples[samples.size() / 2];
  const Sample &last = samples.back();
  const auto growth = [](std::uint64_t from, std::uint64_t to) {
    return static_cast<long long>(to) - static_cast<long long>(from);
  };
  const std::uint64_t gaps = last.gaps - first.gaps;
  std::uint32_t peak = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    peak = std::max(peak, samples[i].ringPeak);
  const std::uint64_t sdoFailed = last.sdoFailed - first.sdoFailed;
  std::printf(
      "after warm-up (%zu periods): memory %+lld KiB (%llu -> %llu), held %+lld KiB "
      "(%llu -> %llu); second half: memory %+lld KiB, held %+lld KiB; threads %u -> %u, "
      "open files %u -> %u, ring peak %u (%s), steps missing %llu, repeats %llu, SDO failures %llu "
      "of %llu, socketcand visits failed %llu of %llu, frames seen by clients %llu\n",
      samples.size() - 1, growth(first.process.rssKiB, last.process.rssKiB),
      static_cast<unsigned long long>(first.process.rssKiB),
      static_cast<unsigned long long>(last.process.rssKiB),
      growth(first.process.liveKiB, last.process.liveKiB),
      static_cast<unsigned long long>(first.process.liveKiB),
      static_cast<unsigned long long>(last.process.liveKiB),
      growth(middle.process.rssKiB, last.process.rssKiB),
      growth(middle.process.liveKiB, last.process.liveKiB), first.process.threads,
      last.process.threads, first.process.openFiles, last.process.openFiles, peak,
      peak < 254 ? "no ring loss" : "the ring may have overflowed",
      static_cast<unsigned long long>(gaps),
      static_cast<unsigned long long>(last.repeats - first.repeats),
      static_cast<unsigned long long>(sdoFailed),
      static_cast<unsigned long long>(last.sdoOk + last.sdoFailed - first.sdoOk - first.sdoFailed),
      static_cast<unsigned long long>(last.clientsFailed - first.clientsFailed),
      static_cast<unsigned long long>(last.clientsOk + last.clientsFailed - first.clientsOk -
                                      first.clientsFailed),
      static_cast<unsigned long long>(counters.clientFrames.load()));
  // Flat: over the run's second half, the bytes held grew by less than a
  // leak of 4 KiB a minute over 15 minutes would add, and resident memory
  // (which also moves with what the allocator keeps for reuse) by less than
  // 1 MiB; the same threads and open files as after warm-up.
  constexpr long long kHeldSlackKiB = 64;
  constexpr long long kResidentSlackKiB = 1024;
  const bool grew = growth(middle.process.liveKiB, last.process.liveKiB) > kHeldSlackKiB ||
                    growth(middle.process.rssKiB, last.process.rssKiB) > kResidentSlackKiB ||
                    last.process.threads != first.process.threads ||
                    last.process.openFiles != first.process.openFiles;
  std::printf("soak: %s\n", grew ? "GREW (see the figures above)"
                                 : "memory, threads and open files flat after warm-up");
  return 0;
}
