#include "panels/pag_pdosdo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "common/text_view.h"
#include "common/widgets.h"

using namespace hvx;

Grp_RxSDO::Grp_RxSDO(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("RxSDO - Node 1"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_RxSDO"));
  setGeometry(0, 0, 393, 185);

  makeLabel(this, QStringLiteral("Index"), 8, 16);
  Edit_Index = makeEdit(this, QStringLiteral("Edit_Index"), QRect(8, 31, 41, 21), 4);
  makeLabel(this, QStringLiteral("SubIndex"), 54, 16);
  Edit_SubIndex = makeEdit(this, QStringLiteral("Edit_SubIndex"), QRect(54, 31, 49, 21), 2);
  makeLabel(this, QStringLiteral("Len"), 112, 16);
  Edit_SDOLen = makeEdit(this, QStringLiteral("Edit_SDOLen"), QRect(112, 31, 29, 21), 2);
  makeLabel(this, QStringLiteral("Data"), 148, 16);
  Edit_SDOData = makeEdit(this, QStringLiteral("Edit_SDOData"), QRect(148, 31, 123, 21));
  makeLabel(this, QStringLiteral("Description"), 276, 16);
  Edit_SDODescribe = makeEdit(this, QStringLiteral("Edit_SDODescribe"), QRect(276, 31, 109, 21));

  SdoView = makeLineView(this, QStringLiteral("List_SdoList"), QRect(8, 58, 313, 103), &SdoModel,
                         false, listFont());
  makeLabel(this, QStringLiteral("R : Read"), 8, 164);
  makeLabel(this, QStringLiteral("W: Write"), 80, 164);

  BBtn_SDOAdd = makeButton(this, QStringLiteral("BBtn_SDOAdd"), QStringLiteral("Add"),
                           QStringLiteral("Add message to list"), QRect(326, 58, 59, 22));
  BBtn_SDOChange = makeButton(this, QStringLiteral("BBtn_SDOChange"), QStringLiteral("Change"),
                              QStringLiteral("Change message to list "), QRect(326, 82, 59, 22));
  BBtn_SDODel = makeButton(this, QStringLiteral("BBtn_SDODel"), QStringLiteral("Delete"),
                           QStringLiteral("Delet message from list"), QRect(326, 106, 59, 22));
  BBtn_ClearRxSDO =
      makeButton(this, QStringLiteral("BBtn_ClearRxSDO"), QStringLiteral("Clear"),
                 QStringLiteral("Clear Msg List or History List"), QRect(326, 130, 59, 22));
  BBtn_SDOSend = makeButton(this, QStringLiteral("BBtn_SDOSend"), QStringLiteral("Send"),
                            QStringLiteral("Send message"), QRect(326, 154, 59, 22));

  connect(BBtn_SDOAdd, &QPushButton::clicked, this, &Grp_RxSDO::BBtn_SDOAddClick);
  connect(BBtn_SDOChange, &QPushButton::clicked, this, &Grp_RxSDO::BBtn_SDOChangeClick);
  connect(BBtn_SDODel, &QPushButton::clicked, this, &Grp_RxSDO::BBtn_SDODelClick);
  connect(BBtn_ClearRxSDO, &QPushButton::clicked, this, &Grp_RxSDO::BBtn_ClearRxSDOClick);
  connect(BBtn_SDOSend, &QPushButton::clicked, this, &Grp_RxSDO::BBtn_SDOSendClick);
  connect(Edit_Index, &QLineEdit::textChanged, this, &Grp_RxSDO::OnCheckSDOIndex);
  connect(Edit_SubIndex, &QLineEdit::textChanged, this, &Grp_RxSDO::OnCheckSDOSubIndex);
  connect(Edit_SDOLen, &QLineEdit::textChanged, this, &Grp_RxSDO::OnCheckSDOLen);
  connect(Edit_SDOData, &QLineEdit::textChanged, this, &Grp_RxSDO::OnCheckSDOData);
}

void Grp_RxSDO::OnSDOIndexClick() {}
void Grp_RxSDO::OnSDOSubIndexClick() {}
void Grp_RxSDO::OnSDOLenClick() {}
void Grp_RxSDO::OnSDODataClick() {}
void Grp_RxSDO::OnCheckSDOIndex() {}
void Grp_RxSDO::OnCheckSDOSubIndex() {}
void Grp_RxSDO::OnCheckSDOLen() {}
void Grp_RxSDO::OnCheckSDOData() {}
void Grp_RxSDO::BBtn_SDOAddClick() {}
void Grp_RxSDO::BBtn_SDOChangeClick() {}
void Grp_RxSDO::BBtn_SDODelClick() {}
void Grp_RxSDO::BBtn_ClearRxSDOClick() {}
void Grp_RxSDO::OnSDOListClick() {}
void Grp_RxSDO::BBtn_SDOSendClick() {}

Grp_TxSDO::Grp_TxSDO(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("Response List - Node 1"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_TxSDO"));
  setGeometry(0, 185, 393, 185);

  QLabel *request =
      makeLabel(this, QStringLiteral("R/W  Index  SubIndex  Len - Data : Description"), 12, 16);
  request->setFont(listFont());
  request->adjustSize();
  QLabel *response =
      makeLabel(this, QStringLiteral("MsgCount  Index  SubIndex  Len - Data"), 12, 30);
  response->setFont(listFont());
  response->adjustSize();
  ResponseView = makeLineView(this, QStringLiteral("List_SdoResponse"), QRect(8, 46, 313, 131),
                              &ResponseModel, true, listFont());
  BBtn_ClearTxSDO = makeButton(this, QStringLiteral("BBtn_ClearTxSDO"), QStringLiteral("Clear"),
                               QStringLiteral("Clear Tx List"), QRect(326, 46, 59, 22));
  connect(BBtn_ClearTxSDO, &QPushButton::clicked, this, &Grp_TxSDO::BBtn_ClearTxSDOClick);
}

void Grp_TxSDO::BBtn_ClearTxSDOClick() {}

Pag_PDOSDO::Pag_PDOSDO(QWidget *parent, const Context &context)
    : QTabWidget(parent), ctx_(context) {
  setObjectName(QStringLiteral("Pag_PDOSDO"));
  setGeometry(202, 64, 401, 401);
  SdoPage = new QWidget;
  SdoPage->setObjectName(QStringLiteral("Pag_SDO"));
  PdoPage = new QWidget;
  PdoPage->setObjectName(QStringLiteral("Pag_PDO"));
  addTab(SdoPage, QStringLiteral("SDO Communication (Hex)"));
  addTab(PdoPage, QStringLiteral("PDO Communication (Hex)"));
  RxSDO = new Grp_RxSDO(SdoPage, context);
  TxSDO = new Grp_TxSDO(SdoPage, context);
}
