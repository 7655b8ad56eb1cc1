// "Node Configure": adds slave nodes to the current board's master and
// removes them.
#ifndef HVX_UTILITY_NODECONFIG_SUB_NODECONFIG_H
#define HVX_UTILITY_NODECONFIG_SUB_NODECONFIG_H

#include <QWidget>

class QListWidget;
class QPushButton;

namespace hvx {
class Commissioning;
class NetworkTable;
class Selection;
}  // namespace hvx

// Works on the current board of the selection; follows the commissioning
// layer's announcements, so nodes added or removed by any caller show here.
class TSub_NodeConfig : public QWidget {
  Q_OBJECT
 public:
  TSub_NodeConfig(hvx::NetworkTable &table, hvx::Selection &selection, hvx::Commissioning &c);

  // Selects the entry of nodeId in the on-line list, if it is there.
  void selectNode(int nodeId);

 public slots:
  // Rebuilds both lists and the caption for the current board.
  void RefreshList();
  void BBtn_AddNodeClick();
  void BBtn_RemoveNodeClick();

 private:
  QListWidget *List_disNode;
  QPushButton *BBtn_AddNode;
  QPushButton *BBtn_RemoveNode;
  QListWidget *List_enNode;

  void nodeWentOnline(int board, int nodeId);
  void nodeWentOffline(int board, int nodeId);
  void boardWentOnline(int board);
  void boardWentOffline(int board);

  hvx::NetworkTable &table_;
  hvx::Selection &selection_;
  hvx::Commissioning &c_;
  int shownBoard_ = 0;  // the board whose nodes the lists show
};

#endif
