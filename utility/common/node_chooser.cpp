/*
 * Builds the two combos and their labels on the parent, lists the detected boards once at
 * construction, and refills the node combo on each board choice.
 */
#include "common/node_chooser.h"

#include <QComboBox>

#include "common/widgets.h"
#include "dialogs/dialogs.h"
#include "model/network_table.h"

namespace hvx {

NodeChooser::NodeChooser(QWidget *parent, const NetworkTable &table)
    : Combo_Board(makeCombo(parent, QStringLiteral("Combo_Board"), QRect(8, 28, 81, 21))),
      Combo_Node(makeCombo(parent, QStringLiteral("Combo_Node"), QRect(100, 28, 81, 21))),
      table_(table) {
  makeLabel(parent, QStringLiteral("Board"), 8, 12);
  makeLabel(parent, QStringLiteral("Node"), 100, 12);
  for (int s = 0; s < kBoardCount; ++s) {
    // Boards detected later are not added; each line stores its switch number as item data.
    if (table_.board(s).Detected) Combo_Board->addItem(QString::asprintf("Board %02d", s), s);
  }
}

void NodeChooser::chooseBoard() {
  // Cleared first, so an invalid board leaves no node to choose.
  Combo_Node->clear();
  const QVariant board = Combo_Board->currentData();
  if (!board.isValid() || !NetworkTable::validBoard(board.toInt())) return;
  // Id 0 is never offered; ids run from 1 to kNodeCount - 1.
  for (int id = 1; id < kNodeCount; ++id) {
    if (table_.node(board.toInt(), id).Present) {
      Combo_Node->addItem(QString::asprintf("Node %03d", id), id);
    }
  }
  Combo_Node->setCurrentIndex(Combo_Node->count() > 0 ? 0 : -1);
}

std::optional<ChosenNode> NodeChooser::chosen() const {
  // The board is checked first, so only one warning shows.
  if (Combo_Board->currentIndex() < 0) {
    showWarning(QStringLiteral("No Board is selected"));
    return std::nullopt;
  }
  if (Combo_Node->currentIndex() < 0) {
    showWarning(QStringLiteral("No Node is selected"));
    return std::nullopt;
  }
  return ChosenNode{Combo_Board->currentData().toInt(), Combo_Node->currentData().toInt()};
}

}  // namespace hvx
