#include "panels/grp_nodepara.h"

#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/widgets.h"

using namespace hvx;

Grp_NodePara::Grp_NodePara(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("Guarding and Status setting - Board 1"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_NodePara"));
  setGeometry(208, 64, 393, 401);

  Grp_SlaveGuard = makeGroup(this, QStringLiteral("Grp_SlaveGuard"),
                             QStringLiteral("Slave Guarding "), QRect(8, 16, 377, 185));
  List_GuardNode =
      makeList(Grp_SlaveGuard, QStringLiteral("List_GuardNode"), QRect(8, 24, 89, 145), false);
  Edit_GuardTime = makeEdit(Grp_SlaveGuard, QStringLiteral("Edit_GuardTime"),
                            QRect(104, 60, 57, 21), 0, QStringLiteral("1000"));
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

void Grp_NodePara::BBtn_SetGuardClick() {}

void Grp_NodePara::BBtn_SetStatusClick() {}
