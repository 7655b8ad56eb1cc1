// The prepared messages of all receive PDOs of the current node and its send
// history.
#ifndef HVX_UTILITY_PANELS_GRP_NODERX_H
#define HVX_UTILITY_PANELS_GRP_NODERX_H

#include <QGroupBox>

#include "common/context.h"

class QTableView;
class QPushButton;

namespace hvx {
class TextListModel;
}
class QTabWidget;

class Grp_NodeRx : public QGroupBox {
  Q_OBJECT
 public:
  Grp_NodeRx(QWidget *parent, const hvx::Context &context);

  // Shows the node's prepared messages and send history under its caption.
  void showNode(int board, int node);
  // The same for the node's receive folder, whose "Msg List" first gathers
  // the prepared messages of all the node's receive PDOs.
  void showFolder(int board, int node);

 public slots:
  // Sends the selected prepared message (also on a double click); nothing
  // without a selected line.
  void BBtn_NodeRxSendClick();
  // Empties the node's send history.
  void BBtn_ClearNodeRxListClick();

 private:
  QTabWidget *Pag_NodeRxData;
  QWidget *Pag_NodeRxList;
  QWidget *Pag_NodeRxHistory;
  QTableView *MsgView;
  QTableView *HistoryView;
  hvx::TextListModel *MsgModel;
  hvx::TextListModel *HistoryModel;
  QPushButton *BBtn_NodeRxSend;
  QPushButton *BBtn_ClearNodeRxList;

  hvx::Context ctx_;
};

#endif
