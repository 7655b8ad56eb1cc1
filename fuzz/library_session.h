// A fresh library and fake driver for each fuzz input: every ring empty, one
// board (switch number 3) active with its master started.
#pragma once

#include <cstdint>

namespace hvx::fuzz {

constexpr uint32_t kBoard = 3;

// Resets the fake driver and the library's state and starts board kBoard.
// Traps when the start fails: the harness itself would be broken.
void startSession();

}  // namespace hvx::fuzz
