// SYNC COB-ID of the current node.
#ifndef HVX_UTILITY_PANELS_GRP_SYNCCOBID_H
#define HVX_UTILITY_PANELS_GRP_SYNCCOBID_H

#include <QGroupBox>

#include "common/context.h"

class QLineEdit;
class QPushButton;

class Grp_SYNCCobId : public QGroupBox {
  Q_OBJECT
 public:
  Grp_SYNCCobId(QWidget *parent, const hvx::Context &context);

  // Names the node whose SYNC COB-ID Change sets.
  void showNode(int node);

 public slots:
  // Gives the current node the typed SYNC COB-ID (hexadecimal).
  void BBtn_ChangeSYNCClick();

 private:
  QLineEdit *Edit_NewSYNC;
  QPushButton *BBtn_ChangeSYNC;

  hvx::Context ctx_;
};

#endif
