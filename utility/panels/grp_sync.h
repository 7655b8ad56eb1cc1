// SYNC COB-IDs of the nodes of the current board; single or cyclic SYNC.
#ifndef HVX_UTILITY_PANELS_GRP_SYNC_H
#define HVX_UTILITY_PANELS_GRP_SYNC_H

#include <QGroupBox>

#include "common/context.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class Grp_SYNC : public QGroupBox {
  Q_OBJECT
 public:
  Grp_SYNC(QWidget *parent, const hvx::Context &context);

  // Lists the board's distinct SYNC COB-IDs, single or cyclic.
  void showBoard(int board);

 public slots:
  // Sends a SYNC on the selected line's COB-ID: once for period 0 (an
  // empty field becomes "0"), cyclically every N ms otherwise.
  void BBtn_SYNCClick();

 private:
  QListWidget *List_SYNCList;
  QLineEdit *Edit_SYNC;
  QPushButton *BBtn_SYNC;

  hvx::Context ctx_;
};

#endif
