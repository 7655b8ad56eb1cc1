// The current selection: the board, node, tree level and PDO that every
// panel action works on. The tree-selection dispatch sets it from the
// clicked item, the board window from its on-line list; windows listen to
// its signals instead of reaching into each other.
//
// Two requests travel through it to whoever draws the tree and the panels
// (nobody listens in a program without windows, and nothing happens):
// focus() asks the tree to select an item, reshow() asks for the tree
// selection to run again so every visible panel is rebuilt from the table.
//
// Thread contract: user-interface thread only.
#ifndef HVX_UTILITY_MODEL_SELECTION_H
#define HVX_UTILITY_MODEL_SELECTION_H

#include <QObject>
#include <cstdint>

#include "model/network_table.h"

namespace hvx {

// Kinds of tree item, which is also what the selection points at.
enum class TreeLevel { None, Board, Node, Sync, Emcy, RxFolder, TxFolder, RxPdo, TxPdo };

// One item of the network tree, named by what it shows.
struct TreeTarget {
  TreeLevel level = TreeLevel::None;
  int board = 0;
  int node = 0;
  int slot = kNoPdoSlot;  // PDO items only

  static TreeTarget boardItem(int board) { return {TreeLevel::Board, board, 0, kNoPdoSlot}; }
  static TreeTarget nodeItem(int board, int node) {
    return {TreeLevel::Node, board, node, kNoPdoSlot};
  }
  static TreeTarget pdoItem(int board, int node, PdoDirection side, int slot) {
    return {side == PdoDirection::Rx ? TreeLevel::RxPdo : TreeLevel::TxPdo, board, node, slot};
  }
  bool operator==(const TreeTarget &) const = default;
};

// The PDO side of a level: folders and PDO items have one, others none.
std::optional<PdoDirection> sideOf(TreeLevel level);

class Selection : public QObject {
  Q_OBJECT
 public:
  Selection() = default;

  int board() const { return board_; }  // switch number (CurrentBoard)
  int node() const { return node_; }    // node id (CurrentNode), 0: none
  TreeLevel level() const { return level_; }
  // PDO side of the selected folder or PDO item; none at other levels.
  std::optional<PdoDirection> side() const { return sideOf(level_); }
  int slot() const { return slot_; }              // CurrentPdo
  std::uint16_t cobId() const { return cobId_; }  // CurrentPdoCobId

  // Each setter emits changed() (and boardChanged/nodeChanged) only when
  // the value changes.
  void setBoard(int board);
  void setNode(int node);
  void setLevel(TreeLevel level);
  // The PDO last shown (slot and COB-ID stay when a folder is selected).
  void setPdo(int slot, std::uint16_t cobId);

  // Asks the tree to select the item of target (if it has one).
  void focus(const TreeTarget &target) { emit focusRequested(target); }
  // Asks for the tree selection to run again (panels rebuilt from the table).
  void reshow() { emit reshowRequested(); }

 signals:
  void changed();
  void boardChanged(int board);
  void nodeChanged(int node);
  void focusRequested(const hvx::TreeTarget &target);
  void reshowRequested();

 private:
  int board_ = 0;
  int node_ = 0;
  TreeLevel level_ = TreeLevel::None;
  int slot_ = 0;
  std::uint16_t cobId_ = 0;
};

}  // namespace hvx

#endif
