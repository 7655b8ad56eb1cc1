// Received messages of the current transmit PDO, and its remote request.
#ifndef HVX_UTILITY_PANELS_GRP_TXDATA_H
#define HVX_UTILITY_PANELS_GRP_TXDATA_H

#include <QGroupBox>

#include "common/context.h"

class QLineEdit;
class QTableView;
class QPushButton;

namespace hvx {
class TextListModel;
}

class Grp_TxData : public QGroupBox {
  Q_OBJECT
 public:
  Grp_TxData(QWidget *parent, const hvx::Context &context);

  // Shows the transmit PDO in slot: its received messages and their count,
  // its COB-ID in the caption. A slot not in use leaves the list empty.
  void showPdo(int board, int node, int slot);

 public slots:
  // Requests the current transmit PDO by remote frame; the reply joins the
  // PDO's and the node's received messages.
  void BBtn_RtrSendClick();
  // Empties the PDO's received messages ("Message Cnt" reads 0).
  void BBtn_ClearTxDataClick();

 private:
  QLineEdit *CountEdit;  // "Message Cnt": line count of the shown list
  QTableView *MsgView;
  hvx::TextListModel *MsgModel;
  QPushButton *BBtn_RtrSend;
  QPushButton *BBtn_ClearTxData;

  hvx::Context ctx_;
};

#endif
