// The last emergency messages of the current node with their meanings, and
// the node's EMCY COB-ID.
#ifndef HVX_UTILITY_PANELS_GRP_NODEEMCY_H
#define HVX_UTILITY_PANELS_GRP_NODEEMCY_H

#include <QGroupBox>

#include "common/context.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class Grp_NodeEMCY : public QGroupBox {
  Q_OBJECT
 public:
  Grp_NodeEMCY(QWidget *parent, const hvx::Context &context);

  // Lists the node's EMCY texts, oldest first.
  void showNode(int board, int node);

 public slots:
  // Gives the current node the typed EMCY COB-ID (hexadecimal).
  void BBtn_ChangeEMCYClick();

 private:
  QListWidget *List_EMCYMsg;
  QLineEdit *Edit_NewEMCY;
  QPushButton *BBtn_ChangeEMCY;
  // Meaning of the selected line.
  QLabel *Lab_NodeEMCYDetail;

  hvx::Context ctx_;
};

#endif
