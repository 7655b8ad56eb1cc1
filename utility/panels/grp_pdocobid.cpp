#include "panels/grp_pdocobid.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/widgets.h"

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

void Grp_PDOCobId::List_PDOListClick() {}
void Grp_PDOCobId::BBtn_NewPDOClick() {}
void Grp_PDOCobId::BBtn_ChangePDOClick() {}
void Grp_PDOCobId::BBtn_RemovePDOClick() {}
