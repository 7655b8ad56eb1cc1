/*
 * Edits and sends the prepared messages of one receive PDO. The constructor builds the description
 * edit, a two-page tab widget showing the PDO's message list and send history through
 * TextListModel views, and five buttons; createDataInputs then adds the eight data-byte inputs
 * that the other methods rely on. showPdo points both models at the lists owned by the PDO slot.
 * The eight inputs share one hex filter: eventFilter and OnRxDataClick record the focused input's
 * text in RxDataLastText, and OnRxDataChange restores it on a non-hex character. The handlers pass
 * inputs and description to PdoMessageOperations for the PDO in ctx_.selection, and applyExtent
 * widens the message column.
 */
#include "panels/grp_rxdata.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>

#include "commissioning/pdo_message_operations.h"
#include "common/text_view.h"
#include "common/widgets.h"
#include "dialogs/conversion.h"
#include "dialogs/range_edit.h"
#include "formatters/panel_captions.h"
#include "model/line_format.h"
#include "model/line_view.h"
#include "model/network_table.h"
#include "model/selection.h"
#include "model/text_list_model.h"

using namespace hvx;

namespace {

bool isHexDigit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

}  // namespace

Grp_RxData::Grp_RxData(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("RxPDO - 0x201"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_RxData"));
  setGeometry(208, 280, 393, 185);

  makeLabel(this, QStringLiteral("Description"), 264, 13);
  Edit_RxDescribe = makeEdit(this, QStringLiteral("Edit_RxDescribe"), QRect(264, 29, 121, 21));

  Pag_RxData = new QTabWidget(this);
  Pag_RxData->setObjectName(QStringLiteral("Pag_RxData"));
  Pag_RxData->setGeometry(8, 56, 313, 121);
  Pag_List = new QWidget;
  Pag_List->setObjectName(QStringLiteral("Pag_List"));
  Pag_History = new QWidget;
  Pag_History->setObjectName(QStringLiteral("Pag_History"));
  Pag_RxData->addTab(Pag_List, QStringLiteral("Msg List"));
  Pag_RxData->addTab(Pag_History, QStringLiteral("History"));
  // makeLineView stores the view's model in MsgModel, which the connections below use.
  MsgView = makeLineView(Pag_List, QStringLiteral("List_PdoRxMsg"), QRect(2, 2, 303, 90), &MsgModel,
                         false, listFont());
  HistoryView = makeLineView(Pag_History, QStringLiteral("List_PdoRxHistory"), QRect(2, 2, 303, 90),
                             &HistoryModel, true, listFont());

  BBtn_RxAdd = makeButton(this, QStringLiteral("BBtn_RxAdd"), QStringLiteral("Add"),
                          QStringLiteral("Add message to list"), QRect(326, 56, 59, 22));
  BBtn_RxChange = makeButton(this, QStringLiteral("BBtn_RxChange"), QStringLiteral("Change"),
                             QStringLiteral("Change message to list "), QRect(326, 80, 59, 22));
  BBtn_RxDel = makeButton(this, QStringLiteral("BBtn_RxDel"), QStringLiteral("Delete"),
                          QStringLiteral("Delet message from list"), QRect(326, 104, 59, 22));
  BBtn_ClearRxList =
      makeButton(this, QStringLiteral("BBtn_ClearRxList"), QStringLiteral("Clear"),
                 QStringLiteral("Clear Msg List or History List"), QRect(326, 128, 59, 22));
  BBtn_RxSend = makeButton(this, QStringLiteral("BBtn_RxSend"), QStringLiteral("Send"),
                           QStringLiteral("Send message"), QRect(326, 152, 59, 22));

  connect(BBtn_RxAdd, &QPushButton::clicked, this, &Grp_RxData::BBtn_RxAddClick);
  connect(BBtn_RxChange, &QPushButton::clicked, this, &Grp_RxData::BBtn_RxChangeClick);
  connect(BBtn_RxDel, &QPushButton::clicked, this, &Grp_RxData::BBtn_RxDelClick);
  connect(BBtn_ClearRxList, &QPushButton::clicked, this, &Grp_RxData::BBtn_ClearRxListClick);
  connect(BBtn_RxSend, &QPushButton::clicked, this, &Grp_RxData::BBtn_RxSendClick);
  // A double click delivers the click first: the line is loaded, then sent.
  connect(MsgView, &QTableView::clicked, this, &Grp_RxData::OnMsgListClick);
  connect(MsgView, &QTableView::doubleClicked, this, &Grp_RxData::BBtn_RxSendClick);
  // After the view fitted its column to the lines (connected first).
  connect(MsgModel, &QAbstractItemModel::modelReset, this, &Grp_RxData::applyExtent);
  // Every change of the message lines, from a reset by showPdo to a single edited row, re-applies
  // the extent.
  connect(MsgModel, &QAbstractItemModel::rowsInserted, this, &Grp_RxData::applyExtent);
  connect(MsgModel, &QAbstractItemModel::rowsRemoved, this, &Grp_RxData::applyExtent);
  connect(MsgModel, &QAbstractItemModel::dataChanged, this, &Grp_RxData::applyExtent);
}

void Grp_RxData::createDataInputs() {
  for (int i = 0; i < 8; ++i) {
    // Inputs sit 32 px apart from x = 8: D7 starts at 232 and ends at 257, left of the description
    // edit at 264.
    QLineEdit *edit =
        makeEdit(this, QString::asprintf("Edit_RxD%d", i), QRect(8 + 32 * i, 29, 25, 21), 2);
    showRange(edit, ranges::kDataByte);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, &Grp_RxData::OnRxDataChange);
    RxDataEdits.append(edit);
    QLabel *label = new QLabel(QString::asprintf("D%d", i), this);
    label->setObjectName(QString::asprintf("Lab_RxD%d", i));
    label->setGeometry(12 + 32 * i, 13, 17, 13);
    RxDataLabels.append(label);
  }
}

void Grp_RxData::showDataInputs(int count) {
  // Needs createDataInputs first; a count of 8 or more shows all inputs, 0 or less hides all.
  for (int i = 0; i < RxDataEdits.size(); ++i) {
    RxDataEdits[i]->setVisible(i < count);
    RxDataLabels[i]->setVisible(i < count);
  }
}

void Grp_RxData::showPdo(int board, int node, int slot) {
  // Both models are detached first, so an invalid or unused slot shows empty lists rather than
  // another PDO's.
  MsgModel->setList(nullptr);
  HistoryModel->setList(nullptr);
  if (!NetworkTable::validNode(board, node) || !NetworkTable::validPdoSlot(slot)) return;
  PdoSlot &pdo = ctx_.table.node(board, node).RxPdo[slot];
  if (!pdo.used()) return;
  // The models receive plain pointers from get(); the lists stay in the slot.
  HistoryModel->setList(pdo.HistoryList.get());
  MsgModel->setList(pdo.MsgList.get());
  setTitle(rxPdoCaption(pdo.CobId));
  // DataLength is capped at kPdoDataBytes, so a larger length shows no more inputs than that.
  showDataInputs(std::min<int>(pdo.DataLength, kPdoDataBytes));
}

bool Grp_RxData::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress && RxDataEdits.contains(watched)) {
    // The click arrives before the input takes the focus; let it take it first.
    auto *edit = static_cast<QLineEdit *>(watched);
    edit->setFocus(Qt::MouseFocusReason);
    OnRxDataClick();
  }
  // Returning the base result lets the press reach the input.
  return QGroupBox::eventFilter(watched, event);
}

QLineEdit *Grp_RxData::focusedInput() const {
  // Null when focus is anywhere else, the description edit included.
  QWidget *focus = QApplication::focusWidget();
  for (QLineEdit *edit : RxDataEdits) {
    if (edit == focus) return edit;
  }
  return nullptr;
}

void Grp_RxData::OnRxDataClick() {
  if (QLineEdit *edit = focusedInput()) RxDataLastText = edit->text();
}

void Grp_RxData::OnRxDataChange() {
  QLineEdit *edit = focusedInput();
  if (!edit) return;  // texts set by the program are not filtered
  QString text = edit->text();
  bool restored = false;
  // i is not advanced after a restore, so the scan goes on through the restored text from the same
  // position. Example: with "A" accepted and "AG" typed, 'G' at 1 restores "A", whose length 1
  // ends the loop; a second bad character empties the input, which also ends it.
  for (int i = 0; i < text.size();) {
    if (isHexDigit(text[i])) {
      ++i;
      continue;
    }
    // A restored text that is itself not hexadecimal (set by the program and
    // then clicked) would be restored for ever; empty the input instead.
    edit->setText(restored ? QString() : RxDataLastText);
    restored = true;
    text = edit->text();
  }
  RxDataLastText = edit->text();
  // Puts the cursor after the last character without selecting.
  edit->end(false);
}

QStringList Grp_RxData::inputTexts() const {
  QStringList texts;
  for (const QLineEdit *edit : RxDataEdits)
    texts.append(edit->text());
  return texts;
}

void Grp_RxData::setInputTexts(const QStringList &texts) {
  // Stops at the shorter list: fewer texts leave the remaining inputs as they were.
  for (int i = 0; i < texts.size() && i < RxDataEdits.size(); ++i)
    RxDataEdits[i]->setText(texts[i]);
}

void Grp_RxData::BBtn_RxAddClick() {
  const Selection &s = ctx_.selection;
  QStringList inputs = inputTexts();
  const auto row = PdoMessageOperations(ctx_.commissioning)
                       .addMessage(s.board(), s.node(), s.slot(), inputs, Edit_RxDescribe->text());
  // No row means nothing was added; inputs and list stay untouched.
  if (!row) return;
  // The list handed to the operation is written back, so the inputs show it as the operation left
  // it.
  setInputTexts(inputs);
  MsgModel->flush();
  // The new row is selected after the model is flushed, then the extent is re-applied.
  selectLine(MsgView, *row);
  applyExtent();
}

void Grp_RxData::BBtn_RxChangeClick() {
  const Selection &s = ctx_.selection;
  QStringList inputs = inputTexts();
  const auto row = PdoMessageOperations(ctx_.commissioning)
                       .changeMessage(s.board(), s.node(), s.slot(), selectedLine(MsgView), inputs,
                                      Edit_RxDescribe->text());
  if (!row) return;
  setInputTexts(inputs);
  selectLine(MsgView, *row);
  applyExtent();
}

void Grp_RxData::BBtn_RxDelClick() {
  const Selection &s = ctx_.selection;
  // Acts on the selected line of the message list, whatever page is visible.
  PdoMessageOperations(ctx_.commissioning)
      .deleteMessage(s.board(), s.node(), s.slot(), selectedLine(MsgView));
  applyExtent();
}

void Grp_RxData::OnMsgListClick() {
  const Selection &s = ctx_.selection;
  const auto fields = PdoMessageOperations(ctx_.commissioning)
                          .messageAt(s.board(), s.node(), s.slot(), selectedLine(MsgView));
  if (!fields) return;
  setInputTexts(fields->bytes);  // the other inputs keep their text
  Edit_RxDescribe->setText(fields->description);
}

void Grp_RxData::BBtn_RxSendClick() {
  const Selection &s = ctx_.selection;
  // The lambda captures by reference and reads the inputs when runConverting runs it.
  runConverting([&] {
    PdoMessageOperations(ctx_.commissioning)
        .sendMessage(s.board(), s.node(), s.slot(), inputTexts());
  });
}

void Grp_RxData::BBtn_ClearRxListClick() {
  const Selection &s = ctx_.selection;
  PdoMessageOperations ops(ctx_.commissioning);
  if (Pag_RxData->currentWidget() == Pag_List)
    ops.clearMessages(s.board(), s.node(), s.slot());
  else
    ops.clearHistory(s.board(), s.node(), s.slot());
}

void Grp_RxData::applyExtent() {
  const Selection &s = ctx_.selection;
  // Only applies while the selection is a valid receive PDO slot.
  if (s.side() != PdoDirection::Rx || !NetworkTable::validNode(s.board(), s.node()) ||
      !NetworkTable::validPdoSlot(s.slot()))
    return;
  const PdoSlot &pdo = ctx_.table.node(s.board(), s.node()).RxPdo[s.slot()];
  // Skips when the model shows another PDO's list, so one PDO's extent never widens another's
  // column.
  if (pdo.MsgList.get() != MsgModel->list()) return;
  // The extent counts 6.5 px per character; the list font may be wider.
  const double perChar = std::max(
      6.5, static_cast<double>(QFontMetrics(MsgView->font()).horizontalAdvance(QLatin1Char('0'))));
  // MsgExtent is scaled from 6.5 px per character to the font's width: an extent of 130 with 8 px
  // digits gives 130 / 6.5 * 8 + 12 = 172 px.
  const int width = static_cast<int>(pdo.MsgExtent / 6.5 * perChar) + 12;
  // Only widens, never narrows what the view fitted.
  if (width > MsgView->columnWidth(0)) MsgView->setColumnWidth(0, width);
}
