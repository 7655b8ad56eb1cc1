/*
 * Lists the COB-IDs of one side's PDOs of a node, each entry carrying its slot, and creates,
 * re-addresses or removes PDOs through PdoOperations. showSide fills the list from the record and
 * highlights a given slot. Clicking a line focuses that PDO's tree item and asks the selection to
 * reshow. New uses the side of the current selection. Change and Remove act only when the
 * selection is at an Rx or Tx PDO level, on that selection's slot.
 */
#include "panels/grp_pdocobid.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "commissioning/pdo_operations.h"
#include "common/list_selection.h"
#include "common/widgets.h"
#include "dialogs/conversion.h"
#include "dialogs/dialogs.h"
#include "dialogs/range_edit.h"
#include "formatters/pdo_lines.h"
#include "model/selection.h"

using namespace hvx;

Grp_PDOCobId::Grp_PDOCobId(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("PDO Cob Id"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_PDOCobId"));
  setGeometry(208, 64, 153, 217);

  makeLabel(this, QStringLiteral("PDO  List"), 8, 18);
  List_PDOList = makeList(this, QStringLiteral("List_PDOList"), QRect(8, 34, 73, 137), true,
                          QStringLiteral("Select CANopen slave"));
  makeLabel(this, QStringLiteral("New PDO"), 88, 18);
  Edit_NewPDO = makeEdit(this, QStringLiteral("Edit_NewPDO"), QRect(88, 34, 57, 21));
  showRange(Edit_NewPDO, ranges::kPdoCobId);
  makeLabel(this, QStringLiteral("( Hex )"), 96, 58);
  BBtn_NewPDO = makeButton(this, QStringLiteral("BBtn_NewPDO"), QStringLiteral("New"),
                           QStringLiteral("New PDO"), QRect(88, 80, 57, 26));
  BBtn_ChangePDO = makeButton(this, QStringLiteral("BBtn_ChangePDO"), QStringLiteral("Change"),
                              QStringLiteral("Change PDO Cob Id"), QRect(88, 112, 57, 26));
  BBtn_RemovePDO = makeButton(this, QStringLiteral("BBtn_RemovePDO"), QStringLiteral("Remove"),
                              QStringLiteral("Remove PDO"), QRect(88, 144, 57, 26));

  connect(List_PDOList, &QListWidget::itemClicked, this, &Grp_PDOCobId::List_PDOListClick);
  connect(BBtn_NewPDO, &QPushButton::clicked, this, &Grp_PDOCobId::BBtn_NewPDOClick);
  connect(BBtn_ChangePDO, &QPushButton::clicked, this, &Grp_PDOCobId::BBtn_ChangePDOClick);
  connect(BBtn_RemovePDO, &QPushButton::clicked, this, &Grp_PDOCobId::BBtn_RemovePDOClick);
}

void Grp_PDOCobId::showSide(int board, int node, PdoDirection side, int selectedSlot) {
  const bool rx = side == PdoDirection::Rx;
  setTitle(QString::asprintf(rx ? "Rx PDO Cob Id (Node %d)" : "Tx PDO Cob Id (Node %d)", node));
  List_PDOList->clear();
  const NodeRecord &record = ctx_.table.node(board, node);
  const auto &pdos = record.pdos(side);
  int seen = 0;
  // Used slots can be sparse, so unused ones are skipped and the scan stops once pdoCount are
  // listed: with a count of 2 and slots 0 and 5 used, both are added and the loop ends after slot
  // 5.
  for (int slot = 0; slot < kPdoSlotCount && seen < record.pdoCount(side); ++slot) {
    if (!pdos[slot].used()) continue;
    ++seen;
    addEntry(List_PDOList, pdoListLine(pdos[slot].CobId), slot);
  }
  // Any slot outside 0 to kPdoSlotCount-1 counts as no PDO selected, which also disables Change
  // and Remove.
  const bool pdoSelected = selectedSlot >= 0 && selectedSlot < kPdoSlotCount;
  // The row is looked up by slot because skipped slots make rows and slots differ.
  if (pdoSelected) selectRow(List_PDOList, rowOfEntry(List_PDOList, selectedSlot));
  BBtn_ChangePDO->setEnabled(pdoSelected);
  BBtn_RemovePDO->setEnabled(pdoSelected);
}

std::optional<std::uint16_t> Grp_PDOCobId::typedCobId() const {
  const std::optional<std::int64_t> typed =
      typedInRange(Edit_NewPDO->text().trimmed(), ranges::kPdoCobId);
  // Input that does not pass the range check gives nullopt, and every caller then does nothing.
  if (!typed) return std::nullopt;
  return static_cast<std::uint16_t>(*typed);
}

void Grp_PDOCobId::List_PDOListClick() {
  const int row = selectedRow(List_PDOList);
  const std::optional<PdoDirection> side = ctx_.selection.side();
  // Without a selected line or a PDO side in the selection the click is ignored.
  if (row < 0 || !side) return;
  Selection &s = ctx_.selection;
  // entryId yields the slot stored with the line, which is what the tree target needs.
  s.focus(TreeTarget::pdoItem(s.board(), s.node(), *side, entryId(List_PDOList, row)));
  s.reshow();
}

void Grp_PDOCobId::BBtn_NewPDOClick() {
  const std::optional<std::uint16_t> cobId = typedCobId();
  const std::optional<PdoDirection> side = ctx_.selection.side();
  // Bad input or no side in the selection sends nothing.
  if (!cobId || !side) return;
  PdoOperations(ctx_.commissioning)
      .create(ctx_.selection.board(), ctx_.selection.node(), *side, *cobId);
}

void Grp_PDOCobId::BBtn_ChangePDOClick() {
  const std::optional<std::uint16_t> cobId = typedCobId();
  if (!cobId) return;
  const Selection &s = ctx_.selection;
  // Only the selected PDO item is re-addressed, never a PDO selected earlier.
  const TreeLevel level = s.level();
  // At any other tree level, such as the folder, Change does nothing.
  if (level != TreeLevel::RxPdo && level != TreeLevel::TxPdo) return;
  PdoOperations(ctx_.commissioning).readdress(s.board(), s.node(), *s.side(), s.slot(), *cobId);
}

void Grp_PDOCobId::BBtn_RemovePDOClick() {
  const Selection &s = ctx_.selection;
  const TreeLevel level = s.level();
  if (level != TreeLevel::RxPdo && level != TreeLevel::TxPdo) return;
  // An empty slot is left alone without asking.
  if (!usedPdo(ctx_.table, s.board(), s.node(), *s.side(), s.slot())) return;
  // The slave loses the PDO and its mapping: asked first.
  if (!dialogs().askYesNo(QStringLiteral("Do you want to remove ") +
                              pdoName(ctx_.table, s.board(), s.node(), *s.side(), s.slot()) +
                              QStringLiteral(" ?"),
                          QStringLiteral("Remove PDO"), window())) {
    return;
  }
  // Reached only after a yes answer.
  PdoOperations(ctx_.commissioning).remove(s.board(), s.node(), *s.side(), s.slot());
}
