// The node view's page control: SDO requests and responses on the first
// page; the node's PDO message panels are moved onto the second page.
#ifndef HVX_UTILITY_PANELS_PAG_PDOSDO_H
#define HVX_UTILITY_PANELS_PAG_PDOSDO_H

#include <QGroupBox>

#include <QTabWidget>
#include "common/context.h"

class QLineEdit;
class QTableView;
class QPushButton;

namespace hvx {
class TextListModel;
}

class Grp_RxSDO : public QGroupBox {
  Q_OBJECT
 public:
  Grp_RxSDO(QWidget *parent, const hvx::Context &context);

  QLineEdit *Edit_Index;
  QLineEdit *Edit_SubIndex;
  QLineEdit *Edit_SDOLen;
  QLineEdit *Edit_SDOData;
  QLineEdit *Edit_SDODescribe;
  QTableView *SdoView;  // the node's request list
  hvx::TextListModel *SdoModel;
  QPushButton *BBtn_SDOAdd;
  QPushButton *BBtn_SDOChange;
  QPushButton *BBtn_SDODel;
  QPushButton *BBtn_ClearRxSDO;
  QPushButton *BBtn_SDOSend;

 public slots:
  // SDO requests are not wired to the library yet: these do nothing.
  void OnSDOIndexClick();
  void OnSDOSubIndexClick();
  void OnSDOLenClick();
  void OnSDODataClick();
  void OnCheckSDOIndex();
  void OnCheckSDOSubIndex();
  void OnCheckSDOLen();
  void OnCheckSDOData();
  void BBtn_SDOAddClick();
  void BBtn_SDOChangeClick();
  void BBtn_SDODelClick();
  void BBtn_ClearRxSDOClick();
  void OnSDOListClick();
  void BBtn_SDOSendClick();

 private:
  hvx::Context ctx_;
};

class Grp_TxSDO : public QGroupBox {
  Q_OBJECT
 public:
  Grp_TxSDO(QWidget *parent, const hvx::Context &context);

  QTableView *ResponseView;  // the node's response list
  hvx::TextListModel *ResponseModel;
  QPushButton *BBtn_ClearTxSDO;

 public slots:
  void BBtn_ClearTxSDOClick();

 private:
  hvx::Context ctx_;
};

class Pag_PDOSDO : public QTabWidget {
  Q_OBJECT
 public:
  Pag_PDOSDO(QWidget *parent, const hvx::Context &context);

  QWidget *SdoPage;  // "SDO Communication (Hex)"
  QWidget *PdoPage;  // "PDO Communication (Hex)"
  Grp_RxSDO *RxSDO;
  Grp_TxSDO *TxSDO;

 private:
  hvx::Context ctx_;
};

#endif
