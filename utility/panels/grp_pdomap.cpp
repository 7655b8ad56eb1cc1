#include "panels/grp_pdomap.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "common/widgets.h"

using namespace hvx;

Grp_PDOMap::Grp_PDOMap(QWidget *parent, const Context &context, PdoDirection side)
    : QGroupBox(QStringLiteral("PDO Mapping State"), parent), ctx_(context), side_(side) {
  const bool out = side == PdoDirection::Rx;
  // Control names carry the side: "Out" with DO/AO, "In" with DI/AI.
  const QString dir = out ? QStringLiteral("Out") : QStringLiteral("In");
  const QString group = out ? QStringLiteral("DO") : QStringLiteral("DI");
  const QString analogue = out ? QStringLiteral("AO") : QStringLiteral("AI");
  setObjectName(QStringLiteral("Grp_PDOMap") + dir);
  setGeometry(368, 64, 233, 217);

  makeLabel(this, QStringLiteral("Mapping State"), 8, 18);
  List_Mapping =
      makeList(this, QStringLiteral("List_%1Mapping").arg(dir), QRect(8, 34, 113, 137), true);
  Pag_Objects = new QTabWidget(this);
  Pag_Objects->setObjectName(QStringLiteral("Pag_") + dir);
  Pag_Objects->setGeometry(128, 16, 97, 155);
  List_Group = makeList(nullptr, QStringLiteral("List_") + group, QRect(), true);
  List_Analogue = makeList(nullptr, QStringLiteral("List_") + analogue, QRect(), true);
  Pag_Objects->addTab(List_Group, group);
  Pag_Objects->addTab(List_Analogue, analogue);
  BBtn_Add = makeButton(this, QStringLiteral("BBtn_Add") + dir, QStringLiteral("Add"),
                        QStringLiteral("Add Mapping"), QRect(8, 180, 69, 28));
  BBtn_Change = makeButton(this, QStringLiteral("BBtn_Change") + dir, QStringLiteral("Change"),
                           QStringLiteral("Change Mapping"), QRect(82, 180, 69, 28));
  BBtn_Remove = makeButton(this, QStringLiteral("BBtn_Remove") + dir, QStringLiteral("Remove"),
                           QStringLiteral("Remove Mapping"), QRect(156, 180, 69, 28));

  connect(BBtn_Add, &QPushButton::clicked, this, &Grp_PDOMap::BBtn_AddClick);
  connect(BBtn_Change, &QPushButton::clicked, this, &Grp_PDOMap::BBtn_ChangeClick);
  connect(BBtn_Remove, &QPushButton::clicked, this, &Grp_PDOMap::BBtn_RemoveClick);
}

void Grp_PDOMap::BBtn_AddClick() {}
void Grp_PDOMap::BBtn_ChangeClick() {}
void Grp_PDOMap::BBtn_RemoveClick() {}
