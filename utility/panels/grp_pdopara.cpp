#include "panels/grp_pdopara.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/widgets.h"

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
  BBtn_SetType = makeButton(this, QStringLiteral("BBtn_SetType"), QStringLiteral("Set"),
                            QStringLiteral("Set Transmission Type"), QRect(80, 176, 33, 25));
  makeLabel(this, QStringLiteral("Timer"), 120, 182);
  Edit_Timer = makeEdit(this, QStringLiteral("Edit_Timer"), QRect(152, 178, 37, 21));
  BBtn_SetEventTimer = makeButton(this, QStringLiteral("BBtn_SetEventTimer"), QStringLiteral("Set"),
                                  QStringLiteral("Set Event Timer"), QRect(192, 176, 33, 25));

  connect(BBtn_SetType, &QPushButton::clicked, this, &Grp_PDOPara::BBtn_SetTypeClick);
  connect(BBtn_SetEventTimer, &QPushButton::clicked, this, &Grp_PDOPara::BBtn_SetEventTimerClick);
}

void Grp_PDOPara::BBtn_SetTypeClick() {}
void Grp_PDOPara::BBtn_SetEventTimerClick() {}
