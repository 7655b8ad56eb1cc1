// Received emergency messages of a board: one list per detected board, the
// current board's list shown, each line's meaning beside it and the selected
// line's meaning in full under the list.
#ifndef HVX_UTILITY_PANELS_GRP_EMCY_H
#define HVX_UTILITY_PANELS_GRP_EMCY_H

#include <QGroupBox>
#include <array>

#include "common/context.h"
#include "model/network_table.h"

class QLabel;
class QTableView;
class QPushButton;

namespace hvx {
class TextList;
}

class Grp_EMCY : public QGroupBox {
  Q_OBJECT
 public:
  Grp_EMCY(QWidget *parent, const hvx::Context &context);

  // Creates the hidden view "List_BoardEMCY%02d" (numbered by detection
  // index) of a detected board's EMCY list.
  void addBoardList(int switchNo, int detectionIndex, hvx::TextList *list);
  // The view of the board's EMCY list (null for a board that was not detected).
  QTableView *boardList(int switchNo) const;
  // Shows the board's list, hiding the one shown before.
  void showBoard(int board);

 public slots:
  // Empties the current board's EMCY list (the nodes' lists stay).
  void BBtn_ClearBoardEMCYClick();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QPushButton *BBtn_ClearBoardEMCY;
  // Meaning of the selected line of the shown list.
  QLabel *Lab_EMCYDetail;

  // Shows the meaning of the selected line of whichever list is shown.
  void refreshDetail();

  hvx::Context ctx_;
  QList<QTableView *> views_;
  std::array<QTableView *, hvx::kBoardCount> boardLists_{};
  int shownBoard_ = -1;
};

#endif
