// What the soak watches in its own process: resident memory, threads and
// open file descriptors, read from /proc.
#pragma once

#include <cstdint>

namespace hvx::soak {

struct ProcessFigures {
  std::uint64_t rssKiB = 0;
  std::uint32_t threads = 0;
  std::uint32_t openFiles = 0;
};

ProcessFigures probeProcess();

}  // namespace hvx::soak
