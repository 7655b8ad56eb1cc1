// Transmission type and event timer of a node's PDOs (shown for a PDO folder).
#ifndef HVX_UTILITY_PANELS_GRP_PDOPARA_H
#define HVX_UTILITY_PANELS_GRP_PDOPARA_H

#include <QGroupBox>

#include "common/context.h"
#include "model/network_table.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class Grp_PDOPara : public QGroupBox {
  Q_OBJECT
 public:
  Grp_PDOPara(QWidget *parent, const hvx::Context &context);

  // Shows the transmission type of every PDO of the side and, on the
  // transmit side, the event timers; the timer button works on the transmit
  // side only. Every line carries its PDO's COB-ID.
  void showSide(int board, int node, hvx::PdoDirection side);

 public slots:
  void BBtn_SetTypeClick();
  void BBtn_SetEventTimerClick();

 private:
  QListWidget *List_TxType;
  QListWidget *List_EventTimer;
  QLineEdit *Edit_Type;
  QLineEdit *Edit_Timer;
  QPushButton *BBtn_SetType;
  QPushButton *BBtn_SetEventTimer;

  hvx::Context ctx_;
};

#endif
