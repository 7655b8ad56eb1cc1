// Received emergency messages of a board: one list per detected board, the
// current board's list shown.
#ifndef HVX_UTILITY_PANELS_GRP_EMCY_H
#define HVX_UTILITY_PANELS_GRP_EMCY_H

#include <QGroupBox>

#include "common/context.h"

class QTableView;
class QPushButton;

namespace hvx {
class TextListModel;
}

class Grp_EMCY : public QGroupBox {
  Q_OBJECT
 public:
  Grp_EMCY(QWidget *parent, const hvx::Context &context);

  // Creates the hidden list "List_BoardEMCY%02d" (numbered by detection index).
  QTableView *createBoardList(int detectionIndex, hvx::TextListModel **model);

  QPushButton *BBtn_ClearBoardEMCY;

 public slots:
  // Empties the current board's EMCY list (the nodes' lists stay).
  void BBtn_ClearBoardEMCYClick();

 private:
  hvx::Context ctx_;
};

#endif
