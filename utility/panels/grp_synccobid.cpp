/*
 * Lets the user give the selected node a new SYNC COB-ID. The constructor builds a hex edit
 * showing its allowed range and a Change button wired to the click handler. showNode only retitles
 * the group. The handler checks the typed text against the SYNC COB-ID range, then passes it, with
 * the board and node taken from the selection at that moment, to the commissioning layer.
 */
#include "panels/grp_synccobid.h"

#include <QLineEdit>
#include <QPushButton>

#include "commissioning/sync_emcy_operations.h"
#include "common/widgets.h"
#include "dialogs/range_edit.h"
#include "formatters/panel_captions.h"
#include "model/selection.h"

using namespace hvx;

Grp_SYNCCobId::Grp_SYNCCobId(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("SYNC CobId - Node 1"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_SYNCCobId"));
  setGeometry(208, 288, 393, 81);

  makeLabel(this, QStringLiteral("Change new Cob Id to"), 8, 36);
  Edit_NewSYNC = makeEdit(this, QStringLiteral("Edit_NewSYNC"), QRect(136, 32, 73, 21), 3);
  showRange(Edit_NewSYNC, ranges::kSyncCobId);
  makeLabel(this, QStringLiteral("Hex"), 214, 36);
  BBtn_ChangeSYNC = makeButton(this, QStringLiteral("BBtn_ChangeSYNC"), QStringLiteral("Change"),
                               QStringLiteral("Change SYNC Cob Id"), QRect(296, 28, 89, 28));
  connect(BBtn_ChangeSYNC, &QPushButton::clicked, this, &Grp_SYNCCobId::BBtn_ChangeSYNCClick);
}

void Grp_SYNCCobId::showNode(int node) {
  setTitle(syncCobIdCaption(node));
}

void Grp_SYNCCobId::BBtn_ChangeSYNCClick() {
  // Text that is not a number or is out of range gives no value, and the handler ends without
  // sending anything.
  const std::optional<std::int64_t> cobId =
      typedInRange(Edit_NewSYNC->text().trimmed(), ranges::kSyncCobId);
  if (!cobId) return;
  SyncEmcyOperations(ctx_.commissioning)
      .changeSyncCobId(ctx_.selection.board(), ctx_.selection.node(),
                       static_cast<std::uint32_t>(*cobId));
}
