// Node guarding and NMT state of the nodes of one board (shown for a board item).
#ifndef HVX_UTILITY_PANELS_GRP_NODEPARA_H
#define HVX_UTILITY_PANELS_GRP_NODEPARA_H

#include <QGroupBox>

#include "common/context.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class Grp_NodePara : public QGroupBox {
  Q_OBJECT
 public:
  Grp_NodePara(QWidget *parent, const hvx::Context &context);

  // Fills the four lists with the board's present nodes in id order; the
  // lines of each half are parallel and every line carries its node id.
  void showBoard(int board);

 public slots:
  void BBtn_SetGuardClick();
  void BBtn_SetStatusClick();

 private:
  QGroupBox *Grp_SlaveGuard;
  QListWidget *List_GuardNode;
  QLineEdit *Edit_GuardTime;
  QPushButton *BBtn_SetGuard;
  QListWidget *List_Guarding;
  QGroupBox *Grp_SlaveStatus;
  QListWidget *List_StatusNode;
  QComboBox *Combo_Status;
  QPushButton *BBtn_SetStatus;
  QListWidget *List_Status;

  hvx::Context ctx_;
};

#endif
