// Per-board flags shared by every export family.
#ifndef HVX_LIBRARY_BOARD_STATE_H
#define HVX_LIBRARY_BOARD_STATE_H

#include <atomic>
#include <cstdint>

namespace hvx {

constexpr uint32_t kBoardRows = 16;

// The per-board tables are indexed with the low 8 bits of the board number;
// numbers whose low byte is above 15 have no row.
inline bool hasBoardRow(uint32_t board) {
  return (board & 0xFFu) < kBoardRows;
}
inline uint32_t boardRow(uint32_t board) {
  return board & 0xFFu;
}

// Flags are written by the application thread that opens and starts a board.
// They are atomics so that a reader on another thread (a receive worker)
// never races with them; the value semantics are those of plain flags.
bool boardActive(uint32_t board);
void setBoardActive(uint32_t board, bool active);
bool masterStarted(uint32_t board);
void setMasterStarted(uint32_t board, bool started);

uint8_t masterBaudCode();
void setMasterBaudCode(uint8_t code);

// The check every firmware-facing export makes first: 0 when the board is
// active and its master started, else HALVEX_ERR_BOARD_NOT_ACTIVE (also for a
// board number without a table row) or HALVEX_ERR_MASTER_NOT_STARTED.
int32_t requireMasterStarted(uint32_t board);

// Back to the state of a freshly loaded library (tests only).
void resetBoardState();

}  // namespace hvx

#endif
