/*
 * Shows the received messages of one transmit PDO. showPdo points the panel's list model at that
 * slot's message list in the network table, or at no list. bindCountDisplay makes the read-only
 * count edit follow the model. Remote asks the commissioning layer for a remote request on the
 * selection's board, node and slot, and flushes the model when the request succeeds. Clear asks
 * the layer to empty that slot's received messages.
 */
#include "panels/grp_txdata.h"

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

Grp_TxData::Grp_TxData(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("TxPDO - 0x181"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_TxData"));
  setGeometry(208, 280, 393, 185);

  makeLabel(this, QStringLiteral("Message Cnt"), 8, 22);
  CountEdit = makeEdit(this, QStringLiteral("CountEdit"), QRect(82, 18, 57, 21));
  CountEdit->setReadOnly(true);
  BBtn_RtrSend = makeButton(this, QStringLiteral("BBtn_RtrSend"), QStringLiteral("Remote"),
                            QStringLiteral("Remote PDO data"), QRect(232, 16, 73, 25));
  BBtn_ClearTxData = makeButton(this, QStringLiteral("BBtn_ClearTxData"), QStringLiteral("Clear"),
                                QStringLiteral("Clear message list"), QRect(312, 16, 73, 25));

  // The timestamp heading sits at position 0 and the byte headings D0 to D7 at 21 + 5 × i, so D0
  // is at 21, D3 at 36 and D7 at 56.
  QList<QPair<QString, int>> headings{{QStringLiteral("TimeStamp (sec)"), 0}};
  for (int i = 0; i < 8; ++i)
    headings.append({QString::asprintf("D%d", i), 21 + 5 * i});
  MsgView = makeLineView(this, QStringLiteral("List_PdoTxMsg"), QRect(8, 62, 377, 115), &MsgModel,
                         true, wideListFont());
  new ColumnHeadings(MsgView, headings);
  bindCountDisplay(MsgModel, CountEdit);

  connect(BBtn_RtrSend, &QPushButton::clicked, this, &Grp_TxData::BBtn_RtrSendClick);
  connect(BBtn_ClearTxData, &QPushButton::clicked, this, &Grp_TxData::BBtn_ClearTxDataClick);
}

void Grp_TxData::showPdo(int board, int node, int slot) {
  // The list is detached before any check, so an invalid board, node or slot, or an unused slot,
  // leaves the list empty instead of showing the previous PDO; the caption then keeps its old
  // COB-ID.
  MsgModel->setList(nullptr);
  if (!NetworkTable::validNode(board, node) || !NetworkTable::validPdoSlot(slot)) return;
  const PdoSlot &pdo = ctx_.table.node(board, node).TxPdo[slot];
  if (!pdo.used()) return;
  // The model shows the slot's own list by pointer, so new messages added to that list appear
  // without calling showPdo again.
  MsgModel->setList(pdo.MsgList.get());
  setTitle(txPdoCaption(pdo.CobId));
}

void Grp_TxData::BBtn_RtrSendClick() {
  const Selection &s = ctx_.selection;
  if (PdoMessageOperations(ctx_.commissioning).remoteRequest(s.board(), s.node(), s.slot()))
    MsgModel->flush();  // the reply shows (and is selected) at once
}

void Grp_TxData::BBtn_ClearTxDataClick() {
  const Selection &s = ctx_.selection;
  // No flush follows here, unlike Remote.
  PdoMessageOperations(ctx_.commissioning).clearReceived(s.board(), s.node(), s.slot());
}
