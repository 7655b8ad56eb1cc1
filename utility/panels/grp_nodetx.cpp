/*
 * Shows every received PDO message of the current node in a line view, with the line count
 * mirrored into the read-only "Message Cnt" field by bindCountDisplay. showNode points the one
 * model at the node's TxMsgList. Clear asks PdoMessageOperations to empty the selected node's
 * received messages.
 */
#include "panels/grp_nodetx.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "commissioning/pdo_message_operations.h"
#include "common/column_headings.h"
#include "common/text_view.h"
#include "common/widgets.h"
#include "formatters/panel_captions.h"
#include "model/network_table.h"
#include "model/selection.h"
#include "model/text_list_model.h"

using namespace hvx;

Grp_NodeTx::Grp_NodeTx(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("Tx List - Node 1"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_NodeTx"));
  setGeometry(208, 280, 393, 185);

  makeLabel(this, QStringLiteral("Message Cnt"), 8, 22);
  TxCountEdit = makeEdit(this, QStringLiteral("TxCountEdit"), QRect(82, 18, 57, 21));
  // The count is only shown, never typed.
  TxCountEdit->setReadOnly(true);
  BBtn_ClearNodeTxList =
      makeButton(this, QStringLiteral("BBtn_ClearNodeTxList"), QStringLiteral("Clear"),
                 QStringLiteral("Clear Tx List"), QRect(312, 16, 73, 25));

  QList<QPair<QString, int>> headings{{QStringLiteral("TimeStamp (sec)"), 0},
                                      {QStringLiteral("Id"), 19}};
  for (int i = 0; i < 8; ++i)
    headings.append({QString::asprintf("D%d", i), 26 + 5 * i});
  MsgView = makeLineView(this, QStringLiteral("List_NodeTxMsg"), QRect(8, 62, 377, 115), &MsgModel,
                         true, wideListFont());
  new ColumnHeadings(MsgView, headings);
  // The count is bound once, to the model; later showNode calls change only the list behind the
  // model.
  bindCountDisplay(MsgModel, TxCountEdit);

  connect(BBtn_ClearNodeTxList, &QPushButton::clicked, this,
          &Grp_NodeTx::BBtn_ClearNodeTxListClick);
}

void Grp_NodeTx::showNode(int board, int node) {
  setTitle(txListCaption(node));
  // An invalid node changes only the caption; the model keeps its previous list.
  if (!NetworkTable::validNode(board, node)) return;
  MsgModel->setList(ctx_.table.node(board, node).TxMsgList.get());
}

void Grp_NodeTx::BBtn_ClearNodeTxListClick() {
  PdoMessageOperations(ctx_.commissioning)
      .clearNodeReceived(ctx_.selection.board(), ctx_.selection.node());
}
