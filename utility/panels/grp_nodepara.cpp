/*
 * Shows guarding and NMT state for the present nodes of one board. Each half has a node list and a
 * parallel list of per-node lines, and every entry carries its node id. showBoard fills all four
 * lists from the network table. The Set buttons take the row chosen in the left-hand list, read
 * its node id, call GuardOperations, and on success rewrite only the same row of the right-hand
 * list. That last step depends on the lists staying parallel.
 */
#include "panels/grp_nodepara.h"

#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "commissioning/guard_operations.h"
#include "common/list_selection.h"
#include "common/widgets.h"
#include "dialogs/dialogs.h"
#include "dialogs/range_edit.h"
#include "formatters/node_state_lines.h"
#include "model/network_table.h"
#include "model/selection.h"

using namespace hvx;

Grp_NodePara::Grp_NodePara(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("Guarding and Status setting - Board 1"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_NodePara"));
  setGeometry(208, 64, 393, 401);

  Grp_SlaveGuard = makeGroup(this, QStringLiteral("Grp_SlaveGuard"),
                             QStringLiteral("Slave Guarding "), QRect(8, 16, 377, 185));
  List_GuardNode =
      makeList(Grp_SlaveGuard, QStringLiteral("List_GuardNode"), QRect(8, 24, 89, 145), false);
  // Starts at 1000, with the allowed range shown by showRange.
  Edit_GuardTime = makeEdit(Grp_SlaveGuard, QStringLiteral("Edit_GuardTime"),
                            QRect(104, 60, 57, 21), 0, QStringLiteral("1000"));
  showRange(Edit_GuardTime, ranges::kGuardTime);
  makeLabel(Grp_SlaveGuard, QStringLiteral("ms"), 166, 64);
  BBtn_SetGuard =
      makeButton(Grp_SlaveGuard, QStringLiteral("BBtn_SetGuard"), QStringLiteral("Set Guard"),
                 QStringLiteral("Set slave guard time and start to guard"), QRect(104, 96, 89, 28));
  List_Guarding =
      makeList(Grp_SlaveGuard, QStringLiteral("List_Guarding"), QRect(200, 24, 169, 145), false);

  Grp_SlaveStatus = makeGroup(this, QStringLiteral("Grp_SlaveStatus"),
                              QStringLiteral("Slave Status"), QRect(8, 208, 377, 185));
  List_StatusNode =
      makeList(Grp_SlaveStatus, QStringLiteral("List_StatusNode"), QRect(8, 24, 89, 145), false);
  Combo_Status = makeCombo(Grp_SlaveStatus, QStringLiteral("Combo_Status"), QRect(100, 60, 97, 21));
  // The condensed face keeps "Pre-Operational" whole in the narrow column.
  QFont condensed(QStringLiteral("DejaVu Sans Condensed"));
  condensed.setPixelSize(11);
  Combo_Status->setFont(condensed);
  // The entry order must match kNmtCommands, because BBtn_SetStatusClick indexes that table by the
  // combo's current index.
  Combo_Status->addItems({QStringLiteral("Operational"), QStringLiteral("Pre-Operational"),
                          QStringLiteral("Stop Mode"), QStringLiteral("Reset Node")});
  Combo_Status->setCurrentIndex(0);
  BBtn_SetStatus =
      makeButton(Grp_SlaveStatus, QStringLiteral("BBtn_SetStatus"), QStringLiteral("Set Status"),
                 QStringLiteral("Set slave status"), QRect(104, 96, 89, 28));
  List_Status =
      makeList(Grp_SlaveStatus, QStringLiteral("List_Status"), QRect(200, 24, 169, 145), false);

  connect(BBtn_SetGuard, &QPushButton::clicked, this, &Grp_NodePara::BBtn_SetGuardClick);
  connect(BBtn_SetStatus, &QPushButton::clicked, this, &Grp_NodePara::BBtn_SetStatusClick);
}

void Grp_NodePara::showBoard(int board) {
  // All four lists are cleared before the board is checked, so an invalid board leaves them empty
  // under the new caption.
  for (QListWidget *list : {List_GuardNode, List_Guarding, List_StatusNode, List_Status})
    list->clear();
  setTitle(QStringLiteral("Guarding and Status setting - Board ") + QString::number(board));
  if (!NetworkTable::validBoard(board)) return;
  // Ids rise and absent nodes are skipped in every list at once, so row n names the same node in
  // all four lists.
  for (int id = 0; id < kNodeCount; ++id) {
    const NodeRecord &node = ctx_.table.node(board, id);
    if (!node.Present) continue;
    addEntry(List_GuardNode, nodeLine(id), id);
    addEntry(List_StatusNode, nodeLine(id), id);
    addEntry(List_Guarding, guardingLine(id, node), id);
    // A node whose state is not known yet keeps its own line, so the lists stay parallel.
    addEntry(List_Status,
             isRecordedNmtState(node.NmtState) ? nodeStateLine(id, node.NmtState) : nodeLine(id),
             id);
  }
}

void Grp_NodePara::BBtn_SetGuardClick() {
  const int row = selectedRow(List_GuardNode);
  if (row < 0) {
    showWarning(QStringLiteral("No slave is selected"), this);
    return;
  }
  // The id comes from the entry, not the row: with only nodes 3 and 7 present, row 1 is node 7.
  const int nodeId = entryId(List_GuardNode, row);
  const std::optional<std::int64_t> typed =
      typedInRange(Edit_GuardTime->text(), ranges::kGuardTime);
  // Out-of-range text does nothing; a value that passed the check is narrowed to 16 bits.
  if (!typed) return;
  const auto guardTime = static_cast<std::uint16_t>(*typed);
  // On failure the guarding line keeps its old text.
  if (!GuardOperations(ctx_.commissioning).setGuarding(ctx_.selection.board(), nodeId, guardTime))
    return;
  // The same row of the parallel list is rewritten from the table as it stands after the call.
  if (QListWidgetItem *line = List_Guarding->item(row))
    line->setText(guardingLine(nodeId, ctx_.table.node(ctx_.selection.board(), nodeId)));
}

void Grp_NodePara::BBtn_SetStatusClick() {
  const int row = selectedRow(List_StatusNode);
  if (row < 0) {
    showWarning(QStringLiteral("No slave is selected"), this);
    return;
  }
  const int nodeId = entryId(List_StatusNode, row);
  const int choice = Combo_Status->currentIndex();
  // Guards against no current entry (-1) and against more combo entries than commands.
  if (choice < 0 || choice >= static_cast<int>(kNmtCommands.size())) return;
  const std::optional<std::uint8_t> state =
      GuardOperations(ctx_.commissioning)
          .changeState(ctx_.selection.board(), nodeId, kNmtCommands[choice]);
  // No reported state leaves the status line unchanged.
  if (!state) return;
  // States the record does not keep (boot-up after a reset) are still shown as reported.
  if (QListWidgetItem *line = List_Status->item(row)) line->setText(nodeStateLine(nodeId, *state));
}
