/*
 * Lists the SYNC lines of one board and sends a single or cyclic SYNC for the selected one.
 * showBoard refills the list from ctx_.table. BBtn_SYNCClick parses the COB-ID back out of the
 * selected line's text, reads the period and passes both to SyncEmcyOperations for the board in
 * ctx_.selection.
 */
#include "panels/grp_sync.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "commissioning/sync_emcy_operations.h"
#include "common/list_selection.h"
#include "common/widgets.h"
#include "dialogs/dialogs.h"
#include "dialogs/range_edit.h"
#include "formatters/panel_captions.h"
#include "model/network_table.h"
#include "model/selection.h"
#include "model/sync_list.h"

using namespace hvx;

// Compilation fails unless the field's upper bound equals kMaxSyncPeriodMs.
static_assert(ranges::kSyncPeriod.max == kMaxSyncPeriodMs,
              "the field takes every period the send takes");

Grp_SYNC::Grp_SYNC(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("SYNC List - Board 0"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_SYNC"));
  setGeometry(208, 64, 393, 217);

  List_SYNCList = makeList(this, QStringLiteral("List_SYNCList"), QRect(8, 16, 377, 153), true);
  Edit_SYNC = makeEdit(this, QStringLiteral("Edit_SYNC"), QRect(8, 182, 73, 21), 5);
  showRange(Edit_SYNC, ranges::kSyncPeriod);
  makeLabel(this, QStringLiteral("ms"), 86, 186);
  makeLabel(this, QStringLiteral("0 is send single SYNC message"), 112, 176);
  makeLabel(this, QStringLiteral("N is send cyclic SYNC for N ms"), 112, 194);
  BBtn_SYNC = makeButton(this, QStringLiteral("BBtn_SYNC"), QStringLiteral("Send"),
                         QStringLiteral("Send SYNC"), QRect(312, 178, 73, 28));
  connect(BBtn_SYNC, &QPushButton::clicked, this, &Grp_SYNC::BBtn_SYNCClick);
}

void Grp_SYNC::showBoard(int board) {
  List_SYNCList->clear();
  // The caption is set even for an invalid board, whose list stays empty.
  setTitle(syncListCaption(board));
  if (NetworkTable::validBoard(board))
    List_SYNCList->addItems(syncListLines(ctx_.table.board(board)));
}

void Grp_SYNC::BBtn_SYNCClick() {
  const int row = selectedRow(List_SYNCList);
  if (row < 0) {
    showWarning(QStringLiteral("No item is selected"));
    return;
  }
  // The COB-ID is read from the line's text, not from an id stored with it; an unparsable line
  // sends nothing.
  const auto cobId = syncCobIdFromLine(List_SYNCList->item(row)->text());
  if (!cobId) return;
  // An empty field becomes 0, a single SYNC, and the 0 is left in the field.
  if (Edit_SYNC->text().isEmpty()) Edit_SYNC->setText(QStringLiteral("0"));
  const std::optional<std::int64_t> period = typedInRange(Edit_SYNC->text(), ranges::kSyncPeriod);
  if (!period) return;
  // The board comes from the selection, not from the last showBoard call.
  SyncEmcyOperations(ctx_.commissioning)
      .sendSync(ctx_.selection.board(), *cobId, static_cast<std::uint32_t>(*period));
}
