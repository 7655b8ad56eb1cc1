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

  QListWidget *List_SYNCList;
  QLineEdit *Edit_SYNC;
  QPushButton *BBtn_SYNC;

 public slots:
  // Not wired to the library yet: it does nothing.
  void BBtn_SYNCClick();

 private:
  hvx::Context ctx_;
};

#endif
