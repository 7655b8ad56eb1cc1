// Every received PDO message of the current node.
#ifndef HVX_UTILITY_PANELS_GRP_NODETX_H
#define HVX_UTILITY_PANELS_GRP_NODETX_H

#include <QGroupBox>

#include "common/context.h"

class QLineEdit;
class QTableView;
class QPushButton;

namespace hvx {
class TextListModel;
}

class Grp_NodeTx : public QGroupBox {
  Q_OBJECT
 public:
  Grp_NodeTx(QWidget *parent, const hvx::Context &context);

  // Shows the node's received messages and their count under its caption.
  void showNode(int board, int node);

 public slots:
  // Empties the node's received messages ("Message Cnt" reads 0).
  void BBtn_ClearNodeTxListClick();

 private:
  QLineEdit *TxCountEdit;  // "Message Cnt": line count of the shown list
  QTableView *MsgView;
  hvx::TextListModel *MsgModel;
  QPushButton *BBtn_ClearNodeTxList;

  hvx::Context ctx_;
};

#endif
