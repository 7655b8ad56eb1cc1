/*
 * Shows the transmission type of each used PDO on one side of a node and, on the transmit side,
 * its event timer, with edits and Set buttons to change them. showSide fills both lists from
 * ctx_.table and tags every line with its PDO's COB-ID. The Set handlers read that COB-ID back
 * from the selected line, check the typed value against its range and call PdoParameterOperations
 * for the PDO named by ctx_.selection. On success they rewrite only the affected lines instead of
 * refilling the lists, including the other list's line when the operation reports that the other
 * parameter changed too.
 */
#include "panels/grp_pdopara.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "canopen/pdo.h"
#include "commissioning/pdo_parameter_operations.h"
#include "common/list_selection.h"
#include "common/widgets.h"
#include "dialogs/dialogs.h"
#include "dialogs/range_edit.h"
#include "formatters/pdo_lines.h"
#include "model/pdo_rules.h"
#include "model/selection.h"

using namespace hvx;

Grp_PDOPara::Grp_PDOPara(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("PDO parameter setup"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_PDOPara"));
  setGeometry(368, 64, 233, 217);

  makeLabel(this, QStringLiteral("Transmission type"), 8, 18);
  List_TxType = makeList(this, QStringLiteral("List_TxType"), QRect(8, 34, 105, 137), true);
  makeLabel(this, QStringLiteral("Event Timer (Dec)"), 120, 18);
  List_EventTimer =
      makeList(this, QStringLiteral("List_EventTimer"), QRect(120, 34, 105, 137), false);
  makeLabel(this, QStringLiteral("Type"), 8, 182);
  Edit_Type = makeEdit(this, QStringLiteral("Edit_Type"), QRect(36, 178, 41, 21));
  // ranges::kTxType is also the range BBtn_SetTypeClick checks the typed value against.
  showRange(Edit_Type, ranges::kTxType);
  BBtn_SetType = makeButton(this, QStringLiteral("BBtn_SetType"), QStringLiteral("Set"),
                            QStringLiteral("Set Transmission Type"), QRect(80, 176, 33, 25));
  makeLabel(this, QStringLiteral("Timer"), 120, 182);
  Edit_Timer = makeEdit(this, QStringLiteral("Edit_Timer"), QRect(152, 178, 37, 21));
  showRange(Edit_Timer, ranges::kEventTimer);
  BBtn_SetEventTimer = makeButton(this, QStringLiteral("BBtn_SetEventTimer"), QStringLiteral("Set"),
                                  QStringLiteral("Set Event Timer"), QRect(192, 176, 33, 25));

  connect(BBtn_SetType, &QPushButton::clicked, this, &Grp_PDOPara::BBtn_SetTypeClick);
  connect(BBtn_SetEventTimer, &QPushButton::clicked, this, &Grp_PDOPara::BBtn_SetEventTimerClick);
}

void Grp_PDOPara::showSide(int board, int node, PdoDirection side) {
  List_TxType->clear();
  List_EventTimer->clear();
  const bool tx = side == PdoDirection::Tx;
  // On the receive side the timer list stays empty and its button disabled.
  BBtn_SetEventTimer->setEnabled(tx);
  const NodeRecord &record = ctx_.table.node(board, node);
  const auto &pdos = record.pdos(side);
  int seen = 0;
  // Unused slots are skipped and the scan stops once pdoCount(side) used slots are seen: with a
  // count of 2 and slots 0 and 3 in use, slots 0 to 3 are visited.
  for (int slot = 0; slot < kPdoSlotCount && seen < record.pdoCount(side); ++slot) {
    const PdoSlot &pdo = pdos[slot];
    if (!pdo.used()) continue;
    ++seen;
    // Lines carry the COB-ID, not the slot index, so the setters address the PDO by COB-ID.
    addEntry(List_TxType, txTypeLine(pdo.CobId, pdo.TxType), pdo.CobId);
    if (tx) addEntry(List_EventTimer, eventTimerLine(pdo.CobId, pdo.EventTimer), pdo.CobId);
  }
}

namespace {

// Rewrites the line of cobId in a list whose lines carry their COB-ID; the
// two lists are in different orders, so the row is looked up, not shared.
void rewriteLine(QListWidget *list, std::uint16_t cobId, const QString &text) {
  // QListWidget::item yields null for an out-of-range row, so nothing is rewritten then, as with
  // the empty timer list of the receive side.
  if (QListWidgetItem *line = list->item(rowOfEntry(list, cobId))) line->setText(text);
}

}  // namespace

void Grp_PDOPara::BBtn_SetTypeClick() {
  const int row = selectedRow(List_TxType);
  if (row < 0) {
    showWarning(QStringLiteral("No item is selected"), this);
    return;
  }
  const std::optional<std::int64_t> typed = typedInRange(Edit_Type->text(), ranges::kTxType);
  if (!typed) return;
  const auto type = static_cast<std::uint8_t>(*typed);
  const auto cobId = static_cast<std::uint16_t>(entryId(List_TxType, row));
  const Selection &s = ctx_.selection;
  // The side comes from the selection, not from showSide; without one nothing happens.
  const std::optional<PdoDirection> side = s.side();
  if (!side) return;
  const ParameterChange done =
      PdoParameterOperations(ctx_.commissioning).setTxType(s.board(), s.node(), *side, cobId, type);
  // When done is false both lists stay as they are.
  if (!done.done) return;
  List_TxType->item(row)->setText(txTypeLine(cobId, type));
  // The event timer was changed along with the type; its line is redrawn with a timer of 0.
  if (done.otherChanged) rewriteLine(List_EventTimer, cobId, eventTimerLine(cobId, 0));
}

void Grp_PDOPara::BBtn_SetEventTimerClick() {
  const int row = selectedRow(List_EventTimer);
  if (row < 0) {
    showWarning(QStringLiteral("No item is selected"), this);
    return;
  }
  const std::optional<std::int64_t> typed = typedInRange(Edit_Timer->text(), ranges::kEventTimer);
  if (!typed) return;
  const auto timer = static_cast<std::uint16_t>(*typed);
  const auto cobId = static_cast<std::uint16_t>(entryId(List_EventTimer, row));
  const Selection &s = ctx_.selection;
  const std::optional<PdoDirection> side = s.side();
  if (!side) return;
  const ParameterChange done = PdoParameterOperations(ctx_.commissioning)
                                   .setEventTimer(s.board(), s.node(), *side, cobId, timer);
  if (!done.done) return;
  List_EventTimer->item(row)->setText(eventTimerLine(cobId, timer));
  // Here the type was changed along with the timer and is redrawn as canopen::pdo::kEventProfile.
  if (done.otherChanged)
    rewriteLine(List_TxType, cobId, txTypeLine(cobId, canopen::pdo::kEventProfile));
}
