// "Board Configure": brings a detected board on line at a bit rate and takes
// it off line again.
#ifndef HVX_UTILITY_BOARDCONFIG_SUB_BOARDCONFIG_H
#define HVX_UTILITY_BOARDCONFIG_SUB_BOARDCONFIG_H

#include <QWidget>

#include "common/context.h"

class QListWidget;
class QPushButton;

class TSub_BoardConfig : public QWidget {
  Q_OBJECT
 public:
  explicit TSub_BoardConfig(const hvx::Context &context);

 public slots:
  void BBtn_AddBoardClick();
  void BBtn_RemoveBoardClick();
  void List_enBoardClick();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  QListWidget *List_disBoard;
  QListWidget *List_Baudrate;
  QPushButton *BBtn_AddBoard;
  QPushButton *BBtn_RemoveBoard;
  QListWidget *List_enBoard;

  void selectFirstEntries();
  // The layer's announcements: a board's entry moves between the lists.
  void boardWentOnline(int board);
  void boardWentOffline(int board);

  hvx::Context ctx_;
  bool created_ = false;
};

#endif
