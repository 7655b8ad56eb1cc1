// The last emergency messages of the current node and its EMCY COB-ID.
#ifndef HVX_UTILITY_PANELS_GRP_NODEEMCY_H
#define HVX_UTILITY_PANELS_GRP_NODEEMCY_H

#include <QGroupBox>

class QLineEdit;
class QListWidget;
class QPushButton;

class Grp_NodeEMCY : public QGroupBox {
  Q_OBJECT
 public:
  explicit Grp_NodeEMCY(QWidget *parent);

  QListWidget *List_EMCYMsg;
  QLineEdit *Edit_NewEMCY;
  QPushButton *BBtn_ChangeEMCY;

 public slots:
  // Not wired to the library yet: it does nothing.
  void BBtn_ChangeEMCYClick();
};

#endif
