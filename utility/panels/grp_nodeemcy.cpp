/*
 * Shows the current node's EMCY texts from the network table, with the selected line's meaning
 * under the list, and sends a typed EMCY COB-ID for the selected node. showNode refills the list
 * for a board and node. A lambda refreshes the detail on selection changes and on removed rows.
 * The Set button checks the typed text against the kEmcyCobId range before the commissioning layer
 * gets it.
 */
#include "panels/grp_nodeemcy.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "commissioning/sync_emcy_operations.h"
#include "common/emcy_view.h"
#include "common/widgets.h"
#include "dialogs/range_edit.h"
#include "formatters/panel_captions.h"
#include "model/network_table.h"
#include "model/selection.h"

using namespace hvx;

Grp_NodeEMCY::Grp_NodeEMCY(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("EMCY - Node 1"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_NodeEMCY"));
  setGeometry(208, 297, 392, 169);

  // The list leaves room under it for the selected line's meaning.
  List_EMCYMsg = makeList(this, QStringLiteral("List_EMCYMsg"), QRect(8, 16, 329, 101), false);
  decorateEmcyList(List_EMCYMsg);
  Lab_NodeEMCYDetail =
      makeEmcyDetail(this, QStringLiteral("Lab_NodeEMCYDetail"), QRect(8, 119, 376, 46));
  // With nothing selected the detail is given an empty text.
  auto refreshDetail = [this] {
    const QList<QListWidgetItem *> selected = List_EMCYMsg->selectedItems();
    showEmcyDetail(Lab_NodeEMCYDetail, selected.isEmpty() ? QString() : selected.first()->text());
  };
  connect(List_EMCYMsg, &QListWidget::itemSelectionChanged, this, refreshDetail);
  // Refilling the list drops the selection without always saying so.
  connect(List_EMCYMsg->model(), &QAbstractItemModel::rowsRemoved, this, refreshDetail);
  makeLabel(this, QStringLiteral("EMCY Id"), 342, 18);
  Edit_NewEMCY = makeEdit(this, QStringLiteral("Edit_NewEMCY"), QRect(342, 34, 41, 21));
  showRange(Edit_NewEMCY, ranges::kEmcyCobId);
  makeLabel(this, QStringLiteral("( Hex )"), 342, 58);
  BBtn_ChangeEMCY = makeButton(this, QStringLiteral("BBtn_ChangeEMCY"), QStringLiteral("Set"),
                               QStringLiteral("Change EMCY Cob Id"), QRect(342, 80, 41, 28));
  connect(BBtn_ChangeEMCY, &QPushButton::clicked, this, &Grp_NodeEMCY::BBtn_ChangeEMCYClick);
}

void Grp_NodeEMCY::showNode(int board, int node) {
  // Cleared before the validity check, so an invalid board or node leaves an empty list under the
  // new caption.
  List_EMCYMsg->clear();
  setTitle(nodeEmcyCaption(node));
  if (NetworkTable::validNode(board, node))
    List_EMCYMsg->addItems(NetworkTable::emcyTexts(ctx_.table.node(board, node)));
}

void Grp_NodeEMCY::BBtn_ChangeEMCYClick() {
  const std::optional<std::int64_t> cobId =
      typedInRange(Edit_NewEMCY->text().trimmed(), ranges::kEmcyCobId);
  // Text outside the range sends nothing; a value that passed the check is narrowed to 32 bits for
  // the call.
  if (!cobId) return;
  SyncEmcyOperations(ctx_.commissioning)
      .changeEmcyCobId(ctx_.selection.board(), ctx_.selection.node(),
                       static_cast<std::uint32_t>(*cobId));
}
