// Bytes the whole process holds from operator new right now (the soak
// replaces the global operator new and delete to count them).
#pragma once

#include <cstdint>

namespace hvx::soak {

std::int64_t liveHeapBytes();

}  // namespace hvx::soak
