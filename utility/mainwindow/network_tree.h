// The network tree: read-only, sorted by text on every level. A left click
// reports clicked() after the selection moved; a right-button press on an
// item only selects it (rightPressed), so the panels stay as they were.
#ifndef HVX_UTILITY_MAINWINDOW_NETWORK_TREE_H
#define HVX_UTILITY_MAINWINDOW_NETWORK_TREE_H

#include <QTreeWidget>

namespace hvx {

class NetworkTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit NetworkTree(QWidget *parent);

  // Depth of item: 0 board, 1 node, 2 node property, 3 PDO.
  static int depth(const QTreeWidgetItem *item);
  // Position of item among its siblings (root items among the roots).
  int position(const QTreeWidgetItem *item) const;
  // The selected item, or null.
  QTreeWidgetItem *selectedItem() const;
  // Selects item (makes it current and visible).
  void selectItem(QTreeWidgetItem *item);
  // Expands item and everything below it.
  static void expandAll(QTreeWidgetItem *item);

 signals:
  void clicked();
  void doubleClicked();
  void rightPressed();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
};

}  // namespace hvx

#endif
