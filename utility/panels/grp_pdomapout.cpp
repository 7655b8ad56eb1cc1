/*
 * Builds the output side's PDO mapping group box: a mapping list, a tab widget holding DO and AO
 * pick lists, and Add, Change and Remove buttons connected to the class's slots. The widgets are
 * public members and nothing in this class fills them. Names and geometry are those Grp_PDOMap
 * gives its receive side.
 */
#include "panels/grp_pdomapout.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "common/widgets.h"

using namespace hvx;

Grp_PDOMapOut::Grp_PDOMapOut(QWidget *parent)
    : QGroupBox(QStringLiteral("PDO Mapping State"), parent) {
  setObjectName(QStringLiteral("Grp_PDOMapOut"));
  setGeometry(368, 64, 233, 217);

  makeLabel(this, QStringLiteral("Mapping State"), 8, 18);
  // The mapping list sits left of the tabs, above the button row at y = 180.
  List_OutMapping = makeList(this, QStringLiteral("List_OutMapping"), QRect(8, 34, 113, 137), true);
  Pag_Out = new QTabWidget(this);
  Pag_Out->setObjectName(QStringLiteral("Pag_Out"));
  Pag_Out->setGeometry(128, 16, 97, 155);
  // Made without parent: addTab reparents each list to Pag_Out, which sizes it.
  List_DO = makeList(nullptr, QStringLiteral("List_DO"), QRect(), true);
  List_AO = makeList(nullptr, QStringLiteral("List_AO"), QRect(), true);
  Pag_Out->addTab(List_DO, QStringLiteral("DO"));
  Pag_Out->addTab(List_AO, QStringLiteral("AO"));
  BBtn_AddOut = makeButton(this, QStringLiteral("BBtn_AddOut"), QStringLiteral("Add"),
                           QStringLiteral("Add Mapping"), QRect(8, 180, 69, 28));
  BBtn_ChangeOut = makeButton(this, QStringLiteral("BBtn_ChangeOut"), QStringLiteral("Change"),
                              QStringLiteral("Change Mapping"), QRect(82, 180, 69, 28));
  BBtn_RemoveOut = makeButton(this, QStringLiteral("BBtn_RemoveOut"), QStringLiteral("Remove"),
                              QStringLiteral("Remove Mapping"), QRect(156, 180, 69, 28));

  // Each button's clicked signal goes to the slot of the same name.
  connect(BBtn_AddOut, &QPushButton::clicked, this, &Grp_PDOMapOut::BBtn_AddOutClick);
  connect(BBtn_ChangeOut, &QPushButton::clicked, this, &Grp_PDOMapOut::BBtn_ChangeOutClick);
  connect(BBtn_RemoveOut, &QPushButton::clicked, this, &Grp_PDOMapOut::BBtn_RemoveOutClick);
}

void Grp_PDOMapOut::BBtn_AddOutClick() {}
void Grp_PDOMapOut::BBtn_ChangeOutClick() {}
void Grp_PDOMapOut::BBtn_RemoveOutClick() {}
