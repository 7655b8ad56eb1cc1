/*
 * Returns the fake driver, the board flags and every board's receive rings to a fresh state, then
 * opens board kBoard and starts its master.
 */
#include "library_session.h"

#include "HALVEX.h"
#include "board_state.h"
#include "fake_driver.h"
#include "receive_rings.h"

namespace hvx::fuzz {

void startSession() {
  fake::reset();
  fake::setRecording(false);
  hvx::resetBoardState();
  // Clears all 16 rows, not only kBoard's.
  for (uint32_t row = 0; row < HALVEX_MAX_BOARDS; ++row) {
    rings::resetIndices(row);
    rings::clearRemoteReady(row);
  }
  fake::scriptReplies({{{0x00}}});
  if (HALVEX_ActiveBoard(kBoard) != HALVEX_OK || HALVEX_InitMaster(kBoard, 7) != HALVEX_OK) {
    __builtin_trap();
  }
}

}  // namespace hvx::fuzz
