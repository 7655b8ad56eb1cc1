/*
 * Shows a node's prepared receive-PDO messages and its send history on two tabs. Each tab has a
 * TextListModel bound to a list kept in the node's record. showNode rebinds both models, and
 * showFolder first has NetworkTable gather the messages of all receive PDOs into the record. Send,
 * from the button or a double click, passes the selected line's text to PdoMessageOperations. It
 * then flushes the history model and restores the history's earlier selection.
 */
#include "panels/grp_noderx.h"

#include <QPersistentModelIndex>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "commissioning/pdo_message_operations.h"
#include "common/column_headings.h"
#include "common/text_view.h"
#include "common/widgets.h"
#include "dialogs/conversion.h"
#include "formatters/panel_captions.h"
#include "model/line_view.h"
#include "model/network_table.h"
#include "model/selection.h"
#include "model/text_list_model.h"

using namespace hvx;

Grp_NodeRx::Grp_NodeRx(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("Rx List - Node 1"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_NodeRx"));
  setGeometry(208, 280, 393, 185);

  Pag_NodeRxData = new QTabWidget(this);
  Pag_NodeRxData->setObjectName(QStringLiteral("Pag_NodeRxData"));
  Pag_NodeRxData->setGeometry(8, 16, 377, 133);
  Pag_NodeRxList = new QWidget;
  Pag_NodeRxList->setObjectName(QStringLiteral("Pag_NodeRxList"));
  Pag_NodeRxHistory = new QWidget;
  Pag_NodeRxHistory->setObjectName(QStringLiteral("Pag_NodeRxHistory"));
  Pag_NodeRxData->addTab(Pag_NodeRxList, QStringLiteral("Msg List"));
  Pag_NodeRxData->addTab(Pag_NodeRxHistory, QStringLiteral("History"));

  // Msg List columns: Id, L, D0 to D7 and the description.
  QList<QPair<QString, int>> listHeadings{{QStringLiteral("Id"), 0}, {QStringLiteral("L"), 6}};
  for (int i = 0; i < 8; ++i)
    listHeadings.append({QString::asprintf("D%d", i), 10 + 4 * i});
  listHeadings.append({QStringLiteral("Describation"), 44});
  MsgView = makeLineView(Pag_NodeRxList, QStringLiteral("List_NodeRxMsg"), QRect(2, 18, 367, 84),
                         &MsgModel, false, listFont());
  new ColumnHeadings(MsgView, listHeadings);

  // History columns: Cnt, Id and the data bytes 0 to 7.
  QList<QPair<QString, int>> historyHeadings{{QStringLiteral("Cnt"), 0}, {QStringLiteral("Id"), 7}};
  for (int i = 0; i < 8; ++i)
    historyHeadings.append({QString::number(i), 13 + 3 * i});
  HistoryView = makeLineView(Pag_NodeRxHistory, QStringLiteral("List_NodeRxHistory"),
                             QRect(2, 18, 367, 84), &HistoryModel, true, listFont());
  new ColumnHeadings(HistoryView, historyHeadings);

  BBtn_NodeRxSend = makeButton(this, QStringLiteral("BBtn_NodeRxSend"), QStringLiteral("Send"),
                               QStringLiteral("Send message"), QRect(232, 154, 73, 25));
  BBtn_ClearNodeRxList =
      makeButton(this, QStringLiteral("BBtn_ClearNodeRxList"), QStringLiteral("Clear"),
                 QStringLiteral("Clear history list"), QRect(312, 154, 73, 25));

  connect(BBtn_NodeRxSend, &QPushButton::clicked, this, &Grp_NodeRx::BBtn_NodeRxSendClick);
  connect(MsgView, &QTableView::doubleClicked, this, &Grp_NodeRx::BBtn_NodeRxSendClick);
  connect(BBtn_ClearNodeRxList, &QPushButton::clicked, this,
          &Grp_NodeRx::BBtn_ClearNodeRxListClick);
}

void Grp_NodeRx::showNode(int board, int node) {
  setTitle(rxListCaption(node));
  // An invalid node changes only the caption; both models keep the lists they showed before.
  if (!NetworkTable::validNode(board, node)) return;
  NodeRecord &record = ctx_.table.node(board, node);
  // The record keeps ownership of its lists; the models hold plain pointers to them until the next
  // showNode.
  MsgModel->setList(record.RxMsgList.get());
  HistoryModel->setList(record.RxHistoryList.get());
}

void Grp_NodeRx::showFolder(int board, int node) {
  if (NetworkTable::validNode(board, node))
    NetworkTable::gatherRxMessages(ctx_.table.node(board, node));
  showNode(board, node);
}

void Grp_NodeRx::BBtn_NodeRxSendClick() {
  const int row = selectedLine(MsgView);
  // Nothing is done before any list is bound or without a selected line.
  if (row < 0 || !MsgModel->list()) return;
  const QString line = MsgModel->list()->at(row);
  // Unlike the PDO panel's Send, this one leaves the history's selection as
  // it was: the new line is not selected.
  const int selected = selectedLine(HistoryView);
  // A persistent index moves with rows the model reports as inserted or removed, so the earlier
  // selection can be found again after the send; if its row is gone it turns invalid and -1 clears
  // the selection.
  const QPersistentModelIndex kept = selected < 0 ? QModelIndex() : HistoryModel->index(selected);
  runConverting([&] {
    PdoMessageOperations(ctx_.commissioning)
        .sendNodeListLine(ctx_.selection.board(), ctx_.selection.node(), line);
  });
  // Flushed before reselecting, so the selection is set on the history as it stands after the
  // send.
  HistoryModel->flush();
  selectLine(HistoryView, kept.isValid() ? kept.row() : -1);
}

void Grp_NodeRx::BBtn_ClearNodeRxListClick() {
  PdoMessageOperations(ctx_.commissioning)
      .clearNodeHistory(ctx_.selection.board(), ctx_.selection.node());
}
