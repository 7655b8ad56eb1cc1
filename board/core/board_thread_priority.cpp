#include "core/board_thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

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

}  // namespace hvx::core
