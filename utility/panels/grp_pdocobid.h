// COB-IDs of a node's receive or transmit PDOs; create, change, remove a PDO.
#ifndef HVX_UTILITY_PANELS_GRP_PDOCOBID_H
#define HVX_UTILITY_PANELS_GRP_PDOCOBID_H

#include <QGroupBox>

#include "common/context.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class Grp_PDOCobId : public QGroupBox {
  Q_OBJECT
 public:
  Grp_PDOCobId(QWidget *parent, const hvx::Context &context);

  QListWidget *List_PDOList;
  QLineEdit *Edit_NewPDO;
  QPushButton *BBtn_NewPDO;
  QPushButton *BBtn_ChangePDO;
  QPushButton *BBtn_RemovePDO;

 public slots:
  // Not wired to the library yet: they do nothing.
  void List_PDOListClick();
  void BBtn_NewPDOClick();
  void BBtn_ChangePDOClick();
  void BBtn_RemovePDOClick();

 private:
  hvx::Context ctx_;
};

#endif
