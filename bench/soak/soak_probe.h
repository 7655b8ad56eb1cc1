// What the soak watches in its own process: resident memory, threads and
// open file descriptors, read from /proc, and the bytes it holds from
// operator new (resident memory also moves with what the allocator keeps
// for reuse; only the held bytes tell a leak from the allocator's warm-up).
#pragma once

#include <cstdint>

namespace hvx::soak {

struct ProcessFigures {
  std::uint64_t rssKiB = 0;
  std::uint32_t threads = 0;
  std::uint32_t openFiles = 0;
  std::uint64_t liveKiB = 0;
};

ProcessFigures probeProcess();

}  // namespace hvx::soak
