/*
 * Stores the current selection and emits its signals only on a real change. boardChanged and
 * nodeChanged come before the general changed(), so a changed() listener reads the new values.
 */
#include "model/selection.h"

namespace hvx {

std::optional<PdoDirection> sideOf(TreeLevel level) {
  switch (level) {
    case TreeLevel::RxFolder:
    case TreeLevel::RxPdo:
      return PdoDirection::Rx;
    case TreeLevel::TxFolder:
    case TreeLevel::TxPdo:
      return PdoDirection::Tx;
    // None, board, node, sync and emergency items have no PDO side.
    default:
      return std::nullopt;
  }
}

void Selection::setBoard(int board) {
  if (board_ == board) return;
  board_ = board;
  emit boardChanged(board);
  emit changed();
}

void Selection::setNode(int node) {
  if (node_ == node) return;
  node_ = node;
  emit nodeChanged(node);
  emit changed();
}

void Selection::setLevel(TreeLevel level) {
  if (level_ == level) return;
  level_ = level;
  emit changed();
}

void Selection::setPdo(int slot, std::uint16_t cobId) {
  // Slot and COB-ID are compared as a pair, so the same slot with a new COB-ID still emits
  // changed().
  if (slot_ == slot && cobId_ == cobId) return;
  slot_ = slot;
  cobId_ = cobId;
  emit changed();
}

}  // namespace hvx
