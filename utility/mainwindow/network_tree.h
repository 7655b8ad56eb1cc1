// The network tree: read-only, sorted by text on every level, drawn from the
// network table. Every item carries what it shows (TreeTarget: level,
// board, node, slot) as item data; nothing is read back from a label.
//
// Every change of the selected item, whoever makes it (mouse, keyboard or
// the program), reports selectionMoved(); a left click also reports
// clicked() (a click on the item already selected changes nothing else), and
// a right-button press selects the item under it and reports rightPressed().
#ifndef HVX_UTILITY_MAINWINDOW_NETWORK_TREE_H
#define HVX_UTILITY_MAINWINDOW_NETWORK_TREE_H

#include <QTreeWidget>

#include "model/selection.h"

namespace hvx {

class NetworkTable;

class NetworkTree : public QTreeWidget {
  Q_OBJECT
 public:
  NetworkTree(QWidget *parent, const NetworkTable &table);

  // Depth of item: 0 board, 1 node, 2 node property, 3 PDO.
  static int depth(const QTreeWidgetItem *item);
  // Position of item among its siblings (root items among the roots).
  int position(const QTreeWidgetItem *item) const;
  // What item shows (level None for null).
  static TreeTarget targetOf(const QTreeWidgetItem *item);
  // The item that shows target; null when the tree has none.
  QTreeWidgetItem *itemOf(const TreeTarget &target) const;
  // The selected item, or null. Read from the selection itself, so it is
  // already the new item while the selection moves.
  QTreeWidgetItem *selectedItem() const;
  // Selects item (makes it current and visible).
  void selectItem(QTreeWidgetItem *item);
  // Expands item and everything below it.
  static void expandAll(QTreeWidgetItem *item);

  // Drawing from the table.
  // A board came on line: its root item; the first root is selected.
  void addBoard(int board);
  // A board went off line: its root item goes, the current board's root
  // (if any) takes the selection.
  void removeBoard(int board, int currentBoard);
  // A node was discovered: its subtree is drawn anew (none while it is not
  // Described); then the tree is collapsed and sorted and the node item is
  // selected and expanded.
  void drawNode(int board, int node);
  // A node's records changed in place: labels follow, PDO items are added,
  // relabelled or deleted by slot; selection and expansion stay.
  void updateNode(int board, int node);
  // The node's subtree goes.
  void removeNode(int board, int node);

 signals:
  void selectionMoved();
  void clicked();
  void doubleClicked();
  void rightPressed();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

 private:
  QTreeWidgetItem *buildNode(int board, int node);
  void deleteSelected(QTreeWidgetItem *item);

  const NetworkTable &table_;
};

}  // namespace hvx

#endif
