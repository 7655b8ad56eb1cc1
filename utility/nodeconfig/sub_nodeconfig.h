// "Node Configure": adds slave nodes to the current board's master and
// removes them.
#ifndef HVX_UTILITY_NODECONFIG_SUB_NODECONFIG_H
#define HVX_UTILITY_NODECONFIG_SUB_NODECONFIG_H

#include <QWidget>

#include "common/context.h"

class QListWidget;
class QPushButton;

// Works on the current board of the selection; follows the commissioning
// layer's announcements, so nodes added or removed by any caller show here.
class TSub_NodeConfig : public QWidget {
  Q_OBJECT
 public:
  explicit TSub_NodeConfig(const hvx::Context &context);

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

  hvx::Context ctx_;
  int shownBoard_ = 0;  // the board whose nodes the lists show
};

#endif
