// The board and node choice at the top of the DI/DO and AI/AO windows: the
// labels "Board" and "Node" with Combo_Board ("Board %02d" for every
// detected board, filled at creation) and Combo_Node ("Node %03d" for the
// present nodes of the chosen board). Lines carry their switch number or
// node id as item data.
#ifndef HVX_UTILITY_COMMON_NODE_CHOOSER_H
#define HVX_UTILITY_COMMON_NODE_CHOOSER_H

#include <optional>

class QComboBox;
class QWidget;

namespace hvx {

class NetworkTable;

struct ChosenNode {
  int board = 0;
  int node = 0;
};

class NodeChooser {
 public:
  NodeChooser(QWidget *parent, const NetworkTable &table);

  // Board choice: Combo_Node gets the present nodes of the chosen board,
  // the first one chosen.
  void chooseBoard();
  // The chosen board and node; without a line in either box the warning
  // "No Board is selected" / "No Node is selected" is shown and nullopt
  // returned.
  std::optional<ChosenNode> chosen() const;

  QComboBox *const Combo_Board;
  QComboBox *const Combo_Node;

 private:
  const NetworkTable &table_;
};

}  // namespace hvx

#endif
