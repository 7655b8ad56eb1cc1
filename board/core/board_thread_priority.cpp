#include "core/board_thread_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace hvx::core {

void lowerBoardThreadPriority() {
  // On Linux the nice value of PRIO_PROCESS with a thread id is that thread's.
  const auto tid = static_cast<id_t>(gettid());
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, tid);
  if (errno != 0 || current >= kBoardThreadNice) return;
  // A failure leaves the thread at its priority: it still works, just less politely.
  (void)setpriority(PRIO_PROCESS, tid, kBoardThreadNice);
}

bool raiseToBusTimePriority() {
  struct sched_param param {};
  param.sched_priority = kBusTimeRealTimePriority;
  if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0) return true;
  // Without CAP_SYS_NICE the soft RLIMIT_RTPRIO is the highest priority allowed.
  struct rlimit limit {};
  if (getrlimit(RLIMIT_RTPRIO, &limit) != 0 || limit.rlim_cur == 0) return false;
  param.sched_priority = static_cast<int>(
      std::min<rlim_t>(limit.rlim_cur, static_cast<rlim_t>(kBusTimeRealTimePriority)));
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

void applyBoardThreadPriority(BoardThreadPriority priority) {
  if (priority == BoardThreadPriority::kLowered) {
    lowerBoardThreadPriority();
  } else {
    // Not allowed: the thread keeps the priority it inherited.
    (void)raiseToBusTimePriority();
  }
}

std::string describeThreadPriority() {
  int policy = SCHED_OTHER;
  struct sched_param param {};
  if (pthread_getschedparam(pthread_self(), &policy, &param) != 0) return "unknown";
  if (policy == SCHED_FIFO) return "SCHED_FIFO " + std::to_string(param.sched_priority);
  if (policy == SCHED_RR) return "SCHED_RR " + std::to_string(param.sched_priority);
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  return "SCHED_OTHER nice " + (errno != 0 ? std::string("?") : std::to_string(nice));
}

}  // namespace hvx::core
