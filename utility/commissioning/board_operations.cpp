/*
 * Carries out the board operations against the master library. Each step calls the library first,
 * and the first nonzero result is shown through showError and ends the call. So the network table,
 * the receive worker and the selection change only after every library call has succeeded. Both
 * operations hold a Busy for their whole run.
 */
#include "commissioning/board_operations.h"

#include <QString>

#include "HALVEX.h"
#include "commissioning/commissioning.h"
#include "dialogs/dialogs.h"
#include "receivethread/receive_thread.h"

namespace hvx {

bool BoardOperations::activate(int board, int baudIndex) {
  const Busy busy;
  NetworkTable &table = c_.table();
  if (!NetworkTable::validBoard(board) || !table.board(board).Detected ||
      table.board(board).Active || baudIndex < 0 || baudIndex >= kBaudRateCount) {
    return false;
  }
  std::int32_t r = HALVEX_ActiveBoard(static_cast<std::uint32_t>(board));
  if (r != 0) {
    showError(QStringLiteral("Active Board failure"), r);
    return false;
  }
  r = HALVEX_InitMaster(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(baudIndex));
  if (r != 0) {
    showError(QStringLiteral("Initialize Master failure"), r);
    return false;
  }
  // first is taken before activateBoard marks the board active; afterwards anyBoardActive would
  // already count it, and no board would become current.
  const bool first = !table.anyBoardActive();
  table.activateBoard(board, static_cast<std::uint8_t>(baudIndex));
  if (TReceiveThread *worker = c_.receiveWorker(board)) worker->resume();
  if (first) c_.selection().setBoard(board);
  emit c_.boardOnline(board);
  c_.selection().reshow();
  return true;
}

bool BoardOperations::close(int board) {
  const Busy busy;
  NetworkTable &table = c_.table();
  if (!table.activeBoard(board)) return false;
  std::int32_t r = HALVEX_ShutdownMaster(static_cast<std::uint32_t>(board));
  if (r != 0) {
    showError(QStringLiteral("Master shutdown failure"), r);
    return false;
  }
  r = HALVEX_CloseBoard(static_cast<std::uint32_t>(board));
  if (r != 0) {
    showError(QStringLiteral("Close board failure"), r);
    return false;
  }
  // The worker is paused before anything of the board is cleared.
  if (TReceiveThread *worker = c_.receiveWorker(board)) worker->pause();
  table.closeBoard(board);
  Selection &selection = c_.selection();
  // When the closed board was current, the tree level is cleared and the lowest remaining on-line
  // board takes its place, or 0 when none is left. This happens before boardOffline is emitted.
  if (selection.board() == board) {
    selection.setLevel(TreeLevel::None);
    selection.setBoard(table.lowestActiveBoard().value_or(0));
  }
  emit c_.boardOffline(board);
  selection.reshow();
  return true;
}

}  // namespace hvx
