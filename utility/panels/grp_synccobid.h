// SYNC COB-ID of the current node.
#ifndef HVX_UTILITY_PANELS_GRP_SYNCCOBID_H
#define HVX_UTILITY_PANELS_GRP_SYNCCOBID_H

#include <QGroupBox>

class QLineEdit;
class QPushButton;

class Grp_SYNCCobId : public QGroupBox {
  Q_OBJECT
 public:
  explicit Grp_SYNCCobId(QWidget *parent);

  QLineEdit *Edit_NewSYNC;
  QPushButton *BBtn_ChangeSYNC;

 public slots:
  // Not wired to the library yet: it does nothing.
  void BBtn_ChangeSYNCClick();
};

#endif
