/*
 * Builds the input side's PDO mapping group box: a mapping list, a tab widget holding DI and AI
 * pick lists, and Add, Change and Remove buttons connected to the class's slots. The widgets are
 * public members and nothing in this class fills them. Names and geometry are those Grp_PDOMap
 * gives its transmit side.
 */
#include "panels/grp_pdomapin.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "common/widgets.h"

using namespace hvx;

Grp_PDOMapIn::Grp_PDOMapIn(QWidget *parent)
    : QGroupBox(QStringLiteral("PDO Mapping State"), parent) {
  setObjectName(QStringLiteral("Grp_PDOMapIn"));
  setGeometry(368, 64, 233, 217);

  makeLabel(this, QStringLiteral("Mapping State"), 8, 18);
  // The mapping list sits left of the tabs, above the button row at y = 180.
  List_InMapping = makeList(this, QStringLiteral("List_InMapping"), QRect(8, 34, 113, 137), true);
  Pag_In = new QTabWidget(this);
  Pag_In->setObjectName(QStringLiteral("Pag_In"));
  Pag_In->setGeometry(128, 16, 97, 155);
  // Made without parent: addTab reparents each list to Pag_In, which sizes it.
  List_DI = makeList(nullptr, QStringLiteral("List_DI"), QRect(), true);
  List_AI = makeList(nullptr, QStringLiteral("List_AI"), QRect(), true);
  Pag_In->addTab(List_DI, QStringLiteral("DI"));
  Pag_In->addTab(List_AI, QStringLiteral("AI"));
  BBtn_AddIn = makeButton(this, QStringLiteral("BBtn_AddIn"), QStringLiteral("Add"),
                          QStringLiteral("Add Mapping"), QRect(8, 180, 69, 28));
  BBtn_ChangeIn = makeButton(this, QStringLiteral("BBtn_ChangeIn"), QStringLiteral("Change"),
                             QStringLiteral("Change Mapping"), QRect(82, 180, 69, 28));
  BBtn_RemoveIn = makeButton(this, QStringLiteral("BBtn_RemoveIn"), QStringLiteral("Remove"),
                             QStringLiteral("Remove Mapping"), QRect(156, 180, 69, 28));

  // Each button's clicked signal goes to the slot of the same name.
  connect(BBtn_AddIn, &QPushButton::clicked, this, &Grp_PDOMapIn::BBtn_AddInClick);
  connect(BBtn_ChangeIn, &QPushButton::clicked, this, &Grp_PDOMapIn::BBtn_ChangeInClick);
  connect(BBtn_RemoveIn, &QPushButton::clicked, this, &Grp_PDOMapIn::BBtn_RemoveInClick);
}

void Grp_PDOMapIn::BBtn_AddInClick() {}
void Grp_PDOMapIn::BBtn_ChangeInClick() {}
void Grp_PDOMapIn::BBtn_RemoveInClick() {}
