/*
 * Keeps one hidden table view per detected board's EMCY list and shows only the current board's,
 * with a label under it giving the meaning of that view's selected line. addBoardList builds each
 * view and routes its selection changes, model resets and show or hide events to refreshDetail.
 * showBoard swaps which view is visible, and Clear hands the current board to the commissioning
 * layer. The label therefore always follows whichever view is visible at the moment.
 */
#include "panels/grp_emcy.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "commissioning/sync_emcy_operations.h"
#include "common/emcy_view.h"
#include "common/text_view.h"
#include "common/widgets.h"
#include "formatters/panel_captions.h"
#include "model/line_view.h"
#include "model/selection.h"
#include "model/text_list_model.h"

using namespace hvx;

Grp_EMCY::Grp_EMCY(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("EMCY - Board 00"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_EMCY"));
  setGeometry(208, 64, 393, 233);
  BBtn_ClearBoardEMCY =
      makeButton(this, QStringLiteral("BBtn_ClearBoardEMCY"), QStringLiteral("Clear"),
                 QStringLiteral("Clear EMCY"), QRect(304, 193, 81, 28));
  connect(BBtn_ClearBoardEMCY, &QPushButton::clicked, this, &Grp_EMCY::BBtn_ClearBoardEMCYClick);
  Lab_EMCYDetail = makeEmcyDetail(this, QStringLiteral("Lab_EMCYDetail"), QRect(8, 187, 292, 45));
}

void Grp_EMCY::addBoardList(int switchNo, int detectionIndex, TextList *list) {
  // An invalid switch number creates nothing, so boardList keeps returning null for it.
  if (!NetworkTable::validBoard(switchNo)) return;
  TextListModel *model = nullptr;
  QTableView *view = makeLineView(this, QString::asprintf("List_BoardEMCY%02d", detectionIndex),
                                  QRect(8, 16, 377, 169), &model, true, listFont());
  model->setList(list);
  view->hide();
  decorateEmcyLineView(view);
  connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &Grp_EMCY::refreshDetail);
  connect(view->model(), &QAbstractItemModel::modelReset, this, &Grp_EMCY::refreshDetail);
  view->installEventFilter(this);
  views_.append(view);
  // boardLists_ is indexed by switch number for showBoard, while views_ keeps creation order for
  // refreshDetail's scan.
  boardLists_[switchNo] = view;
}

QTableView *Grp_EMCY::boardList(int switchNo) const {
  return NetworkTable::validBoard(switchNo) ? boardLists_[switchNo] : nullptr;
}

void Grp_EMCY::showBoard(int board) {
  // The old view is hidden before the new one is looked up, so a board without a view leaves no
  // list visible while shownBoard_ keeps its previous value.
  if (QTableView *shown = boardList(shownBoard_)) shown->hide();
  setTitle(boardEmcyCaption(board));
  if (QTableView *view = boardList(board)) {
    view->show();
    shownBoard_ = board;
  }
}

void Grp_EMCY::BBtn_ClearBoardEMCYClick() {
  SyncEmcyOperations(ctx_.commissioning).clearBoardEmcy(ctx_.selection.board());
}

bool Grp_EMCY::eventFilter(QObject *watched, QEvent *event) {
  // Another board's list shown: the detail follows its selection.
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide) refreshDetail();
  return QGroupBox::eventFilter(watched, event);
}

void Grp_EMCY::refreshDetail() {
  // The first visible view in creation order decides the detail; with none visible the label is
  // cleared, and no selected row gives an empty text.
  for (QTableView *view : views_) {
    if (view->isHidden()) continue;
    const int row = selectedLine(view);
    showEmcyDetail(Lab_EMCYDetail,
                   row < 0 ? QString() : view->model()->index(row, 0).data().toString());
    return;
  }
  Lab_EMCYDetail->clear();
}
