// "DI / DO": a node's digital inputs and outputs as rows of lamps.
#ifndef HVX_UTILITY_DIDO_SUB_DIDO_H
#define HVX_UTILITY_DIDO_SUB_DIDO_H

#include <QList>
#include <QWidget>

#include "common/context.h"
#include "common/node_chooser.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace hvx {
class Lamp;
}  // namespace hvx

class TSub_DIDO : public QWidget {
  Q_OBJECT
 public:
  explicit TSub_DIDO(const hvx::Context &context);

  hvx::NodeChooser Chooser;  // Combo_Board, Combo_Node
  QPushButton *BBtn_ShowDIDO;
  QGroupBox *Grp_DO;
  QGroupBox *Grp_DI;
  QLineEdit *Edit_DIRefreshTime;
  QPushButton *BBtn_SetDITime;
  QList<hvx::Lamp *> DoLamps, DiLamps;
  QList<QLabel *> DoCaptions, DiCaptions;
  QList<QTimer *> DiTimers;  // Timer_DITimer01 .. Timer_DITimer08

 public slots:
  // Board choice: the chosen board's present nodes in Combo_Node.
  void OnComBoBoardClick();
  // Reading and switching the I/O is not wired to the library yet; these do
  // nothing.
  void BBtn_ShowDIDOClick();
  void OnDoShapeMouseDown();
  void BBtn_SetDITimeClick();
  void Timer_DITimer();

 private:
  hvx::Context ctx_;
};

#endif
