// SYNC-period jitter of a software board on a SocketCAN interface: the
// master library starts a cyclic SYNC on a board 'port socketcan IFNAME' and
// a raw socket measures the spacing of the SYNC frames by the kernel's
// receive times, first on an idle host, then beside busy processes
// (`yes > /dev/null`). Prints the figures and the scheduling the board's loop
// thread ran at. Not a test: it prints, it does not judge.
//
//   sync_jitter_bench [IFNAME [PERIOD_MS [SAMPLES [BUSY]]]]
//       defaults: vcan0, 10 ms, 500 SYNCs per run, 2 busy processes
#include <HALVEX.h>
#include <dirent.h>
#include <linux/can.h>
#include <linux/can/raw.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kSyncCobId = 0x080;
constexpr std::uint8_t kBaud1000k = 7;

// The loop thread's scheduling, read from outside the thread by its name.
std::string loopThreadScheduling() {
  // Each directory under /proc/self/task is named by a thread id of this process, and its comm
  // file holds that thread's name. When several threads share the name, the last one read decides
  // the result.
  DIR *dir = opendir("/proc/self/task");
  if (dir == nullptr) return "unknown";
  std::string found = "no hvx-board-loop thread";
  while (dirent *entry = readdir(dir)) {
    // Skips the "." and ".." entries, which are not thread ids.
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string name;
    std::getline(comm, name);
    if (name != "hvx-board-loop") continue;
    const pid_t tid = std::atoi(entry->d_name);
    // On Linux these calls take a thread id as well as a process id, so they read that one
    // thread's policy and priority.
    const int policy = sched_getscheduler(tid);
    sched_param param{};
    sched_getparam(tid, &param);
    if (policy == SCHED_FIFO) {
      found = "SCHED_FIFO " + std::to_string(param.sched_priority);
    } else {
      // Any policy other than SCHED_FIFO is printed with this label. On Linux, getpriority with a
      // thread id gives that thread's nice value.
      found = "SCHED_OTHER nice " + std::to_string(getpriority(PRIO_PROCESS, tid));
    }
  }
  closedir(dir);
  return found;
}

int openSyncSocket(const char *ifname) {
  const int fd = socket(PF_CAN, SOCK_RAW | SOCK_CLOEXEC, CAN_RAW);
  if (fd < 0) return -1;
  // The mask includes the extended and remote flags. Only standard data frames with exactly
  // identifier 0x080 pass, not extended or remote frames whose low bits match.
  can_filter filter{kSyncCobId, CAN_SFF_MASK | CAN_EFF_FLAG | CAN_RTR_FLAG};
  setsockopt(fd, SOL_CAN_RAW, CAN_RAW_FILTER, &filter, sizeof filter);
  const int on = 1;
  // With this option, each recvmsg carries the kernel's receive time as a timespec in a control
  // message.
  setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
  // Without a receive time-out, a SYNC that stopped would block recvmsg forever. With it,
  // syncTimes returns a shorter list after 2 s of silence.
  timeval timeout{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_can addr{};
  addr.can_family = AF_CAN;
  // if_nametoindex gives 0 for an unknown name, so that case fails here without calling bind.
  addr.can_ifindex = static_cast<int>(if_nametoindex(ifname));
  if (addr.can_ifindex == 0 || bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Kernel receive times (us) of the next `count` SYNC frames; fewer on a time-out.
std::vector<double> syncTimes(int fd, int count) {
  std::vector<double> times;
  while (static_cast<int>(times.size()) < count) {
    can_frame raw;
    iovec iov{&raw, sizeof raw};
    // Room for exactly one control message holding a timespec, aligned like its header.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    // Anything but one whole classic frame ends the collection, including the -1 of a time-out.
    if (recvmsg(fd, &msg, 0) != static_cast<ssize_t>(sizeof raw)) break;
    const cmsghdr *c = CMSG_FIRSTHDR(&msg);
    // A frame without its kernel time is skipped and not counted.
    if (c == nullptr || c->cmsg_type != SCM_TIMESTAMPNS) continue;
    timespec ts;
    std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
    times.push_back(static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3);
  }
  return times;
}

// Each spacing is compared with the period. For example, times 0, 10020 and 19990 with a 10000-us
// period give deviations +20 and -30, a mean of -5 and an rms of about 25.5. n times give n-1
// periods.
void report(const char *load, const std::vector<double> &times, double periodUs) {
  std::vector<double> deviation;
  for (std::size_t i = 1; i < times.size(); ++i)
    deviation.push_back(times[i] - times[i - 1] - periodUs);
  if (deviation.empty()) {
    std::printf("%-22s no SYNC frames seen\n", load);
    return;
  }
  double sum = 0, squares = 0;
  for (double d : deviation) {
    sum += d;
    squares += d * d;
  }
  const double mean = sum / static_cast<double>(deviation.size());
  const double rms = std::sqrt(squares / static_cast<double>(deviation.size()));
  std::vector<double> absolute;
  for (double d : deviation)
    absolute.push_back(std::fabs(d));
  std::sort(absolute.begin(), absolute.end());
  // The index is clamped to the last element. For example, 499 deviations give index 494.
  const double p99 = absolute[std::min(absolute.size() - 1, absolute.size() * 99 / 100)];
  std::printf("%-22s %6zu periods  mean %+8.1f us  rms %8.1f us  p99 %8.1f us  max %8.1f us\n",
              load, deviation.size(), mean, rms, p99, absolute.back());
}

// A fork that fails returns -1 and is not recorded, so fewer processes than asked may run.
std::vector<pid_t> startBusyProcesses(int count) {
  std::vector<pid_t> pids;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", "exec yes > /dev/null", static_cast<char *>(nullptr));
      // Reached only if execl fails. _exit keeps the child from running the parent's code and exit
      // handlers.
      _exit(127);
    }
    if (pid > 0) pids.push_back(pid);
  }
  return pids;
}

// Every child is reaped after its signal, so none is left behind as a zombie.
void stopBusyProcesses(const std::vector<pid_t> &pids) {
  for (pid_t pid : pids)
    kill(pid, SIGTERM);
  for (pid_t pid : pids)
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char **argv) {
  const char *ifname = argc > 1 ? argv[1] : "vcan0";
  // Arguments are clamped: the period to at least 1 ms, the samples to at least 2 (one period),
  // and the busy count to at least 0.
  const int periodMs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  const int samples = argc > 3 ? std::max(2, std::atoi(argv[3])) : 500;
  const int busy = argc > 4 ? std::max(0, std::atoi(argv[4])) : 2;

  char confPath[] = "/tmp/sync_jitter_XXXXXX";
  const int confFd = mkstemp(confPath);
  if (confFd < 0) return 1;
  const std::string conf = std::string("board 0\n  port socketcan ") + ifname + "\n";
  if (write(confFd, conf.data(), conf.size()) != static_cast<ssize_t>(conf.size())) return 1;
  close(confFd);
  // Set before the first library call, because the library reads its configuration once.
  setenv("TERNOX_CONFIG", confPath, 1);

  const int fd = openSyncSocket(ifname);
  if (fd < 0) {
    std::fprintf(stderr, "sync_jitter_bench: no CAN interface %s\n", ifname);
    return 1;
  }
  if (HALVEX_TotalBoard() != 1 || HALVEX_ActiveBoard(0) != HALVEX_OK ||
      HALVEX_InitMaster(0, kBaud1000k) != HALVEX_OK ||
      HALVEX_SendSYNC(0, kSyncCobId, static_cast<std::uint32_t>(periodMs) * 10) != HALVEX_OK) {
    std::fprintf(stderr, "sync_jitter_bench: cannot start the SYNC on %s\n", ifname);
    return 1;
  }
  std::printf("SYNC every %d ms on %s, %ld CPUs; board loop: %s\n", periodMs, ifname,
              sysconf(_SC_NPROCESSORS_ONLN), loopThreadScheduling().c_str());
  // The first five SYNCs after start, and after the busy processes start, are dropped so the
  // transition does not count.
  syncTimes(fd, 5);  // settle
  report("idle host", syncTimes(fd, samples), periodMs * 1000.0);
  const auto pids = startBusyProcesses(busy);
  syncTimes(fd, 5);
  const std::string label = std::to_string(busy) + " busy processes";
  report(label.c_str(), syncTimes(fd, samples), periodMs * 1000.0);
  stopBusyProcesses(pids);

  // Teardown runs in reverse order of setup: the SYNC period is set to 0, then the master and
  // board are closed, then the socket and configuration file.
  HALVEX_SendSYNC(0, kSyncCobId, 0);
  HALVEX_ShutdownMaster(0);
  HALVEX_CloseBoard(0);
  close(fd);
  unlink(confPath);
  return 0;
}
