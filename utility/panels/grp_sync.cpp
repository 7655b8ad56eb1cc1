#include "panels/grp_sync.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "commissioning/sync_emcy_operations.h"
#include "common/list_selection.h"
#include "common/widgets.h"
#include "dialogs/conversion.h"
#include "dialogs/dialogs.h"
#include "model/network_table.h"
#include "model/panel_captions.h"
#include "model/selection.h"
#include "model/sync_list.h"

using namespace hvx;

Grp_SYNC::Grp_SYNC(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("SYNC List - Board 0"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_SYNC"));
  setGeometry(208, 64, 393, 217);

  List_SYNCList = makeList(this, QStringLiteral("List_SYNCList"), QRect(8, 16, 377, 153), true);
  Edit_SYNC = makeEdit(this, QStringLiteral("Edit_SYNC"), QRect(8, 182, 73, 21), 5);
  makeLabel(this, QStringLiteral("ms"), 86, 186);
  makeLabel(this, QStringLiteral("0 is send single SYNC message"), 112, 176);
  makeLabel(this, QStringLiteral("N is send cyclic SYNC for N ms"), 112, 194);
  BBtn_SYNC = makeButton(this, QStringLiteral("BBtn_SYNC"), QStringLiteral("Send"),
                         QStringLiteral("Send SYNC"), QRect(312, 178, 73, 28));
  connect(BBtn_SYNC, &QPushButton::clicked, this, &Grp_SYNC::BBtn_SYNCClick);
}

void Grp_SYNC::showBoard(int board) {
  List_SYNCList->clear();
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
  const auto cobId = syncCobIdFromLine(List_SYNCList->item(row)->text());
  if (!cobId) return;
  if (Edit_SYNC->text().isEmpty()) Edit_SYNC->setText(QStringLiteral("0"));
  runConverting([&] {
    const QString text = Edit_SYNC->text();
    const int period = strToInt(text);
    if (period < 0) throw ConversionError(text);  // a period is never negative
    SyncEmcyOperations(ctx_.commissioning)
        .sendSync(ctx_.selection.board(), *cobId, static_cast<std::uint32_t>(period));
  });
}
