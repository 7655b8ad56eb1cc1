/*
 * Fills a ProcessFigures from /proc/self/status (resident KiB, threads), a count of /proc/self/fd
 * entries and the live heap bytes in KiB; a source that cannot be opened leaves its fields zero.
 */
#include "soak_probe.h"

#include "live_bytes.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace hvx::soak {

ProcessFigures probeProcess() {
  ProcessFigures f;
  if (FILE *status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      unsigned long long value = 0;
      if (std::sscanf(line, "VmRSS: %llu kB", &value) == 1) f.rssKiB = value;
      if (std::sscanf(line, "Threads: %llu", &value) == 1)
        f.threads = static_cast<std::uint32_t>(value);
    }
    std::fclose(status);
  }
  if (DIR *fds = ::opendir("/proc/self/fd")) {
    while (const dirent *entry = ::readdir(fds)) {
      // Skips the "." and ".." entries.
      if (entry->d_name[0] != '.') ++f.openFiles;
    }
    ::closedir(fds);
    if (f.openFiles > 0) --f.openFiles;  // the directory being read
  }
  // A negative live count is clamped to zero before dividing.
  f.liveKiB = static_cast<std::uint64_t>(std::max<std::int64_t>(liveHeapBytes(), 0)) / 1024;
  return f;
}

}  // namespace hvx::soak
