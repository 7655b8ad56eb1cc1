#include "panels/grp_nodeemcy.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "commissioning/sync_emcy_operations.h"
#include "common/widgets.h"
#include "dialogs/conversion.h"
#include "model/network_table.h"
#include "model/panel_captions.h"
#include "model/selection.h"

using namespace hvx;

Grp_NodeEMCY::Grp_NodeEMCY(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("EMCY - Node 1"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_NodeEMCY"));
  setGeometry(208, 297, 392, 169);

  List_EMCYMsg = makeList(this, QStringLiteral("List_EMCYMsg"), QRect(8, 16, 329, 145), false);
  makeLabel(this, QStringLiteral("EMCY Id"), 342, 18);
  Edit_NewEMCY = makeEdit(this, QStringLiteral("Edit_NewEMCY"), QRect(342, 34, 41, 21));
  makeLabel(this, QStringLiteral("( Hex )"), 342, 58);
  BBtn_ChangeEMCY = makeButton(this, QStringLiteral("BBtn_ChangeEMCY"), QStringLiteral("Set"),
                               QStringLiteral("Change EMCY Cob Id"), QRect(342, 80, 41, 28));
  connect(BBtn_ChangeEMCY, &QPushButton::clicked, this, &Grp_NodeEMCY::BBtn_ChangeEMCYClick);
}

void Grp_NodeEMCY::showNode(int board, int node) {
  List_EMCYMsg->clear();
  setTitle(nodeEmcyCaption(node));
  if (NetworkTable::validBoard(board) && NetworkTable::validNodeId(node))
    List_EMCYMsg->addItems(NetworkTable::emcyTexts(ctx_.table.node(board, node)));
}

void Grp_NodeEMCY::BBtn_ChangeEMCYClick() {
  runConverting([&] {
    const int cobId = strToInt(QStringLiteral("0x") + Edit_NewEMCY->text().trimmed());
    SyncEmcyOperations(ctx_.commissioning)
        .changeEmcyCobId(ctx_.selection.board(), ctx_.selection.node(),
                         static_cast<std::uint32_t>(cobId));
  });
}
