// Boards: bringing a detected board on line and taking it off line.
#ifndef HVX_UTILITY_COMMISSIONING_BOARD_OPERATIONS_H
#define HVX_UTILITY_COMMISSIONING_BOARD_OPERATIONS_H

#include <cstdint>

namespace hvx {

class Commissioning;

// Number of bit rates; a bit-rate index is 0..7 (10 K .. 1000 K bps).
constexpr int kBaudRateCount = 8;

class BoardOperations {
 public:
  explicit BoardOperations(Commissioning &c) : c_(c) {}

  // Opens the detected, idle board, starts its master at baudIndex and its
  // receive worker; the first board on line becomes the current board.
  // Emits boardOnline, then re-runs the tree selection. False after a
  // reported failure or for a board that is not detected and idle.
  bool activate(int board, int baudIndex);
  // Shuts the on-line board's master down and closes it, pauses its worker
  // and cleans up its nodes; when it was the current board, the lowest
  // on-line board (or 0) becomes current. Emits boardOffline, then re-runs
  // the tree selection. False after a reported failure or for a board that
  // is not on line.
  bool close(int board);

 private:
  Commissioning &c_;
};

}  // namespace hvx

#endif
