/*
 * Builds the node view's tab control and the two SDO groups on its first page. Grp_RxSDO edits a
 * request in hex fields and filters every keystroke against the last accepted text. It turns the
 * fields into a request with the sdo formatter helpers, then Add, Change, Delete, Clear and Send
 * pass the request or the selected row to SdoOperations for the selection's current board and
 * node. Grp_TxSDO shows the node's response list, and an SdoLineMeanings delegate annotates each
 * line. Pag_PDOSDO places both groups on the SDO page, exposes the PDO page and fits the node name
 * into the tab bar's corner.
 */
#include "panels/pag_pdosdo.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <utility>

#include "commissioning/sdo_operations.h"
#include "common/text_view.h"
#include "common/widgets.h"
#include "dialogs/conversion.h"
#include "dialogs/dialogs.h"
#include "dialogs/range_edit.h"
#include "formatters/panel_captions.h"
#include "formatters/tree_labels.h"
#include "model/line_view.h"
#include "model/network_table.h"
#include "model/selection.h"
#include "model/text_list.h"
#include "model/text_list_model.h"
#include "panels/sdo_descriptions.h"

using namespace hvx;

Grp_RxSDO::Grp_RxSDO(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("RxSDO - Node 1"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_RxSDO"));
  setGeometry(0, 0, 393, 185);

  makeLabel(this, QStringLiteral("Index"), 8, 16);
  Edit_Index = makeEdit(this, QStringLiteral("Edit_Index"), QRect(8, 31, 41, 21), 4);
  makeLabel(this, QStringLiteral("SubIndex"), 54, 16);
  Edit_SubIndex = makeEdit(this, QStringLiteral("Edit_SubIndex"), QRect(54, 31, 49, 21), 2);
  makeLabel(this, QStringLiteral("Len"), 112, 16);
  Edit_SDOLen = makeEdit(this, QStringLiteral("Edit_SDOLen"), QRect(112, 31, 29, 21), 2);
  showRange(Edit_Index, ranges::kSdoIndex);
  showRange(Edit_SubIndex, ranges::kSdoSubIndex);
  showRange(Edit_SDOLen, ranges::kSdoLength);
  makeLabel(this, QStringLiteral("Data"), 148, 16);
  Edit_SDOData = makeEdit(this, QStringLiteral("Edit_SDOData"), QRect(148, 31, 123, 21));
  makeLabel(this, QStringLiteral("Description"), 276, 16);
  Edit_SDODescribe = makeEdit(this, QStringLiteral("Edit_SDODescribe"), QRect(276, 31, 109, 21));

  SdoView = makeLineView(this, QStringLiteral("List_SdoList"), QRect(8, 58, 313, 81), &SdoModel,
                         false, listFont());
  // The entry fields read Edit_Index and Edit_SubIndex to show the entry's name and type under the
  // list, and write both back when a name is picked.
  EntryFields = new SdoEntryFields(this, QRect(8, 142, 313, 19), Edit_Index, Edit_SubIndex, ctx_);
  makeLabel(this, QStringLiteral("R : Read"), 8, 164);
  makeLabel(this, QStringLiteral("W: Write"), 80, 164);

  BBtn_SDOAdd = makeButton(this, QStringLiteral("BBtn_SDOAdd"), QStringLiteral("Add"),
                           QStringLiteral("Add message to list"), QRect(326, 58, 59, 22));
  BBtn_SDOChange = makeButton(this, QStringLiteral("BBtn_SDOChange"), QStringLiteral("Change"),
                              QStringLiteral("Change message to list "), QRect(326, 82, 59, 22));
  BBtn_SDODel = makeButton(this, QStringLiteral("BBtn_SDODel"), QStringLiteral("Delete"),
                           QStringLiteral("Delet message from list"), QRect(326, 106, 59, 22));
  BBtn_ClearRxSDO =
      makeButton(this, QStringLiteral("BBtn_ClearRxSDO"), QStringLiteral("Clear"),
                 QStringLiteral("Clear Msg List or History List"), QRect(326, 130, 59, 22));
  BBtn_SDOSend = makeButton(this, QStringLiteral("BBtn_SDOSend"), QStringLiteral("Send"),
                            QStringLiteral("Send message"), QRect(326, 154, 59, 22));

  connect(BBtn_SDOAdd, &QPushButton::clicked, this, &Grp_RxSDO::BBtn_SDOAddClick);
  connect(BBtn_SDOChange, &QPushButton::clicked, this, &Grp_RxSDO::BBtn_SDOChangeClick);
  connect(BBtn_SDODel, &QPushButton::clicked, this, &Grp_RxSDO::BBtn_SDODelClick);
  connect(BBtn_ClearRxSDO, &QPushButton::clicked, this, &Grp_RxSDO::BBtn_ClearRxSDOClick);
  connect(BBtn_SDOSend, &QPushButton::clicked, this, &Grp_RxSDO::BBtn_SDOSendClick);
  connect(Edit_Index, &QLineEdit::textChanged, this, &Grp_RxSDO::OnCheckSDOIndex);
  connect(Edit_SubIndex, &QLineEdit::textChanged, this, &Grp_RxSDO::OnCheckSDOSubIndex);
  connect(Edit_SDOLen, &QLineEdit::textChanged, this, &Grp_RxSDO::OnCheckSDOLen);
  connect(Edit_SDOData, &QLineEdit::textChanged, this, &Grp_RxSDO::OnCheckSDOData);
  // Presses on these four fields are caught so that a click records the field's text as the
  // baseline before any typing.
  for (QLineEdit *edit : {Edit_Index, Edit_SubIndex, Edit_SDOLen, Edit_SDOData})
    edit->installEventFilter(this);
  // A double-click delivers the click first: the line is copied, then sent.
  connect(SdoView, &QTableView::clicked, this, &Grp_RxSDO::OnSDOListClick);
  connect(SdoView, &QTableView::doubleClicked, this, &Grp_RxSDO::BBtn_SDOSendClick);
}

namespace {

// A wrong character puts the whole last accepted text back with the caret at
// the end; setting it back raises the change again, which finds it accepted.
void filterField(QLineEdit *edit, QString &lastAccepted, sdo::HexInput kind) {
  // kind selects which characters are allowed; the result is compared with the current text to
  // tell whether anything was refused.
  const QString kept = sdo::filteredText(edit->text(), lastAccepted, kind);
  if (kept != edit->text()) {
    edit->setText(kept);
    // Moves the caret to the end without selecting, because setText leaves the caret wherever the
    // restored text ends.
    edit->end(false);
  }
  // Stored after any restore, so the next change is compared against the text the field now shows.
  lastAccepted = edit->text();
}

// One warning text shared by Change, Delete and a list click made when no row is selected.
const QString kNoItem = QStringLiteral("No item is selected");

}  // namespace

// Only mouse presses are acted on, and each press updates just the watched field's baseline; the
// event is then handed to the base filter and not consumed here.
bool Grp_RxSDO::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == Edit_Index) OnSDOIndexClick();
    if (watched == Edit_SubIndex) OnSDOSubIndexClick();
    if (watched == Edit_SDOLen) OnSDOLenClick();
    if (watched == Edit_SDOData) OnSDODataClick();
  }
  return QGroupBox::eventFilter(watched, event);
}

// Each click handler stores its field's current text, which the matching OnCheck handler puts back
// after a refused character.
void Grp_RxSDO::OnSDOIndexClick() {
  SdoIndexLastText = Edit_Index->text();
}
void Grp_RxSDO::OnSDOSubIndexClick() {
  SdoSubIndexLastText = Edit_SubIndex->text();
}
void Grp_RxSDO::OnSDOLenClick() {
  SdoLenLastText = Edit_SDOLen->text();
}
void Grp_RxSDO::OnSDODataClick() {
  SdoDataLastText = Edit_SDOData->text();
}

void Grp_RxSDO::OnCheckSDOIndex() {
  // Index, SubIndex and Len accept hex digits only.
  filterField(Edit_Index, SdoIndexLastText, sdo::HexInput::Digits);
}
void Grp_RxSDO::OnCheckSDOSubIndex() {
  filterField(Edit_SubIndex, SdoSubIndexLastText, sdo::HexInput::Digits);
}
void Grp_RxSDO::OnCheckSDOLen() {
  filterField(Edit_SDOLen, SdoLenLastText, sdo::HexInput::Digits);
}
void Grp_RxSDO::OnCheckSDOData() {
  // Data also accepts spaces, so the bytes can be typed separated.
  filterField(Edit_SDOData, SdoDataLastText, sdo::HexInput::DigitsAndSpace);
}

// The five texts are taken as typed, without trimming, in the order Index, SubIndex, Len, Data,
// Description.
sdo::Fields Grp_RxSDO::fields() const {
  return {Edit_Index->text(), Edit_SubIndex->text(), Edit_SDOLen->text(), Edit_SDOData->text(),
          Edit_SDODescribe->text()};
}

// Any text that differs raises its field's textChanged handler, and for Index and SubIndex also
// the entry fields' entryEdited.
void Grp_RxSDO::showFields(const sdo::Fields &f) {
  Edit_Index->setText(f.index);
  Edit_SubIndex->setText(f.subIndex);
  Edit_SDOLen->setText(f.len);
  Edit_SDOData->setText(f.data);
  Edit_SDODescribe->setText(f.description);
}

std::optional<sdo::Request> Grp_RxSDO::normalisedRequest() {
  const sdo::Fields typed = fields();
  // composeRequest reports the first problem it finds; a NotANumber problem ends the request
  // before any range check or write-back.
  sdo::Composed composed = sdo::composeRequest(typed);
  // Refused like every other panel's numbers: one box, and the handler ends.
  if (composed.problem == sdo::RequestProblem::NotANumber) {
    dialogs().applicationError(conversionErrorText(composed.badText));
    return std::nullopt;
  }
  // A number wider than its field would keep only its low digits.
  const std::pair<const QString &, const FieldRange &> numbers[] = {
      {typed.index, ranges::kSdoIndex},
      {typed.subIndex, ranges::kSdoSubIndex},
      {typed.len, ranges::kSdoLength}};
  // Empty fields skip the range check. A field that fails the check ends the request before
  // anything is written back, so the fields keep what was typed.
  for (const auto &[text, range] : numbers) {
    if (!text.isEmpty() && !typedInRange(text, range)) return std::nullopt;
  }
  // The normalised fields are written back even when the data then proves too long, so the warning
  // appears over the corrected fields.
  showFields(composed.request.fields);
  if (composed.problem == sdo::RequestProblem::TooManyBytes) {
    showWarning(sdo::tooManyBytesText(), window());
    return std::nullopt;
  }
  return std::move(composed.request);
}

// Add and Change: the Data field shows exactly Len bytes; the line is built
// from the fields.
std::optional<QString> Grp_RxSDO::listedLine() {
  std::optional<sdo::Request> request = normalisedRequest();
  if (!request) return std::nullopt;
  // Data is padded or cut to Len bytes before the line is formatted, so the listed line and the
  // shown fields agree.
  Edit_SDOData->setText(sdo::dataForLength(request->bytes, request->len));
  return sdo::formatRequestLine(fields());
}

void Grp_RxSDO::BBtn_SDOAddClick() {
  const std::optional<QString> line = listedLine();
  if (!line) return;
  // addRequest returns the row where the line now sits; the model is flushed first so that the
  // view already has that row when it is selected.
  const int row = SdoOperations(ctx_.commissioning)
                      .addRequest(ctx_.selection.board(), ctx_.selection.node(), *line);
  SdoModel->flush();
  selectLine(SdoView, row);
}

void Grp_RxSDO::BBtn_SDOChangeClick() {
  // The selection is checked before the fields are normalised, so pressing Change with no row
  // selected rewrites nothing.
  const int row = selectedLine(SdoView);
  if (row < 0) {
    showWarning(kNoItem, window());
    return;
  }
  const std::optional<QString> line = listedLine();
  if (!line) return;
  // The row that changeRequest returns is selected, not the old row, because the changed line's
  // position comes from the operation.
  const int at = SdoOperations(ctx_.commissioning)
                     .changeRequest(ctx_.selection.board(), ctx_.selection.node(), row, *line);
  SdoModel->flush();
  selectLine(SdoView, at);
}

void Grp_RxSDO::BBtn_SDODelClick() {
  const int row = selectedLine(SdoView);
  if (row < 0) {
    showWarning(kNoItem, window());
    return;
  }
  SdoOperations(ctx_.commissioning)
      .removeRequest(ctx_.selection.board(), ctx_.selection.node(), row);
}

void Grp_RxSDO::BBtn_ClearRxSDOClick() {
  SdoOperations(ctx_.commissioning).clearRequests(ctx_.selection.board(), ctx_.selection.node());
}

// Also runs as the first half of a double-click, so the line that is then sent is the clicked line
// parsed back into the fields.
void Grp_RxSDO::OnSDOListClick() {
  const int row = selectedLine(SdoView);
  if (row < 0) {
    showWarning(kNoItem, window());
    return;
  }
  // The view's row indexes the model's current list directly, which is the selected node's request
  // list set by showNode.
  showFields(sdo::parseRequestLine(SdoModel->list()->at(row)));
}

void Grp_RxSDO::BBtn_SDOSendClick() {
  std::optional<sdo::Request> request = normalisedRequest();
  if (!request) return;
  // Only the request goes out: the node's identity, for describing the
  // response, is read when an entry is typed or loaded, never here.
  if (!SdoOperations(ctx_.commissioning)
           .send(ctx_.selection.board(), ctx_.selection.node(), *request))
    return;
  // After a successful send, a request carrying data shows its bytes in the form they were sent; a
  // zero-length request leaves Data as it is.
  if (request->len != 0) Edit_SDOData->setText(sdo::dataAsSent(request->bytes));
}

void Grp_RxSDO::showNode(int board, int node) {
  // The caption follows the node even when it is invalid, but the list is replaced only for a
  // valid node, so an invalid one keeps the previous list on view.
  setTitle(rxSdoCaption(node));
  if (!NetworkTable::validNode(board, node)) return;
  SdoModel->setList(ctx_.table.node(board, node).SdoList.get());
}

Grp_TxSDO::Grp_TxSDO(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("Response List - Node 1"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_TxSDO"));
  setGeometry(0, 185, 393, 185);

  // Two headings in the list font line up with the request line layout and the response line
  // layout shown below them.
  QLabel *request =
      makeLabel(this, QStringLiteral("R/W  Index  SubIndex  Len - Data : Description"), 12, 16);
  request->setFont(listFont());
  request->adjustSize();
  QLabel *response =
      makeLabel(this, QStringLiteral("MsgCount  Index  SubIndex  Len - Data"), 12, 30);
  response->setFont(listFont());
  response->adjustSize();
  ResponseView = makeLineView(this, QStringLiteral("List_SdoResponse"), QRect(8, 46, 313, 131),
                              &ResponseModel, true, listFont());
  BBtn_ClearTxSDO = makeButton(this, QStringLiteral("BBtn_ClearTxSDO"), QStringLiteral("Clear"),
                               QStringLiteral("Clear Tx List"), QRect(326, 46, 59, 22));
  connect(BBtn_ClearTxSDO, &QPushButton::clicked, this, &Grp_TxSDO::BBtn_ClearTxSDOClick);
  // The delegate connects to the view's model while it is being constructed, so it has to be
  // created after makeLineView has set up ResponseModel.
  Meanings = new SdoLineMeanings(ResponseView, ctx_);
}

void Grp_TxSDO::showNode(int board, int node) {
  setTitle(responseListCaption(node));
  if (!NetworkTable::validNode(board, node)) return;
  // The model points at the node's own response list, so responses that arrive later appear
  // without calling showNode again.
  ResponseModel->setList(ctx_.table.node(board, node).SdoResponseList.get());
}

void Grp_TxSDO::BBtn_ClearTxSDOClick() {
  SdoOperations(ctx_.commissioning).clearResponses(ctx_.selection.board(), ctx_.selection.node());
}

Pag_PDOSDO::Pag_PDOSDO(QWidget *parent, const Context &context)
    : QTabWidget(parent), ctx_(context) {
  setObjectName(QStringLiteral("Pag_PDOSDO"));
  setGeometry(202, 64, 401, 401);
  // The pages are created without a parent; addTab then makes the tab widget their owner.
  SdoPage = new QWidget;
  SdoPage->setObjectName(QStringLiteral("Pag_SDO"));
  PdoPage = new QWidget;
  PdoPage->setObjectName(QStringLiteral("Pag_PDO"));
  addTab(SdoPage, QStringLiteral("SDO Communication (Hex)"));
  addTab(PdoPage, QStringLiteral("PDO Communication (Hex)"));
  // Their fixed geometries, at y 0 and y 185, stack the request group above the response group on
  // the SDO page.
  RxSDO = new Grp_RxSDO(SdoPage, context);
  TxSDO = new Grp_TxSDO(SdoPage, context);
  Lab_NodeName = new QLabel(this);
  Lab_NodeName->setObjectName(QStringLiteral("Lab_NodeName"));
  Lab_NodeName->setContentsMargins(6, 0, 6, 0);
  // The label sits in the top-right corner beside the tabs, and showNodeName sizes it.
  setCornerWidget(Lab_NodeName, Qt::TopRightCorner);
}

void Pag_PDOSDO::resizeEvent(QResizeEvent *event) {
  // The base class runs first so that width() and the tab bar's size hint are current when the
  // label is refitted.
  QTabWidget::resizeEvent(event);
  showNodeName();
}

void Pag_PDOSDO::showNodeName() {
  // The room right of the tabs, less the label's margins.
  const int room = width() - tabBar()->sizeHint().width() - 12 - 4;
  Lab_NodeName->setText(
      Lab_NodeName->fontMetrics().elidedText(nodeName_, Qt::ElideRight, std::max(0, room)));
  Lab_NodeName->setToolTip(nodeName_);
  // For example, with width 401 and tabs 250 wide, room is 401 − 250 − 16 = 135; the name is
  // elided to 135 pixels and the label is fixed at 147.
  Lab_NodeName->setFixedWidth(std::max(0, room) + 12);
}

void Pag_PDOSDO::showNode(int board, int node) {
  RxSDO->showNode(board, node);
  TxSDO->showNode(board, node);
  // Cleared first so that an invalid node leaves the corner label empty, with an empty tooltip.
  nodeName_.clear();
  if (NetworkTable::validNode(board, node))
    nodeName_ = nodeItemLabel(node, ctx_.table.node(board, node));
  showNodeName();
}
