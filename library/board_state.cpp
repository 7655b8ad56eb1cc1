/*
 * Keeps each board's active and master-started flags in a 16-row table of atomics, plus one baud
 * code for the whole library. Every per-board accessor first checks that the board has a row, so a
 * number whose low byte exceeds 15 reads as false and its writes are dropped.
 */
#include "board_state.h"

#include "HALVEX.h"

namespace hvx {
namespace {

struct BoardFlags {
  std::atomic<uint8_t> active{0};
  std::atomic<uint8_t> masterStarted{0};
};

BoardFlags g_boards[kBoardRows];
// One code shared by all boards; each set overwrites it for every board.
std::atomic<uint8_t> g_masterBaudCode{0};

}  // namespace

bool boardActive(uint32_t board) {
  return hasBoardRow(board) && g_boards[boardRow(board)].active.load(std::memory_order_acquire);
}

void setBoardActive(uint32_t board, bool active) {
  if (hasBoardRow(board)) {
    g_boards[boardRow(board)].active.store(active ? 1 : 0, std::memory_order_release);
  }
}

bool masterStarted(uint32_t board) {
  return hasBoardRow(board) &&
         g_boards[boardRow(board)].masterStarted.load(std::memory_order_acquire);
}

void setMasterStarted(uint32_t board, bool started) {
  if (hasBoardRow(board)) {
    g_boards[boardRow(board)].masterStarted.store(started ? 1 : 0, std::memory_order_release);
  }
}

uint8_t masterBaudCode() {
  return g_masterBaudCode.load(std::memory_order_acquire);
}
void setMasterBaudCode(uint8_t code) {
  g_masterBaudCode.store(code, std::memory_order_release);
}

// Tests active before started, so a board closed while its master flag stays set reports not
// active.
int32_t requireMasterStarted(uint32_t board) {
  if (!boardActive(board)) return HALVEX_ERR_BOARD_NOT_ACTIVE;
  if (!masterStarted(board)) return HALVEX_ERR_MASTER_NOT_STARTED;
  return HALVEX_OK;
}

void resetBoardState() {
  for (auto &flags : g_boards) {
    flags.active.store(0);
    flags.masterStarted.store(0);
  }
  g_masterBaudCode.store(0);
}

}  // namespace hvx
