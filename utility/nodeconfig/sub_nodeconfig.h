// "Node Configure": adds slave nodes to the current board's master and
// removes them.
#ifndef HVX_UTILITY_NODECONFIG_SUB_NODECONFIG_H
#define HVX_UTILITY_NODECONFIG_SUB_NODECONFIG_H

#include <QWidget>

class QListWidget;
class QPushButton;
class THVX_Utility;

class TSub_NodeConfig : public QWidget {
  Q_OBJECT
 public:
  explicit TSub_NodeConfig(THVX_Utility &main);

  // Selects the entry of nodeId in the on-line list, if it is there.
  void selectNode(int nodeId);

  QListWidget *List_disNode;
  QPushButton *BBtn_AddNode;
  QPushButton *BBtn_RemoveNode;
  QListWidget *List_enNode;

 public slots:
  // Rebuilds both lists and the caption for the current board.
  void RefreshList();
  void BBtn_AddNodeClick();
  void BBtn_RemoveNodeClick();

 private:
  THVX_Utility &main_;
};

#endif
