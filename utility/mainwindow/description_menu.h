// The network tree's context menu on a node item: "Assign device
// description..." picks an EDS or DCF file for the node by hand.
#ifndef HVX_UTILITY_MAINWINDOW_DESCRIPTION_MENU_H
#define HVX_UTILITY_MAINWINDOW_DESCRIPTION_MENU_H

#include <QObject>

#include "common/context.h"

class QAction;
class QMenu;

namespace hvx {

class NetworkTree;

class DescriptionMenu : public QObject {
  Q_OBJECT
 public:
  DescriptionMenu(NetworkTree *tree, const Context &context);

  QMenu *menu;
  QAction *assignAction;  // "Act_AssignDescription"

  // Asks for a file and assigns it to the node of the tree's selected item;
  // a refused file is reported with the reader's message.
  void assignToSelectedNode();

 private:
  NetworkTree *tree_;
  Context ctx_;
};

}  // namespace hvx

#endif
