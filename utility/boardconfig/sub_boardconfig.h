// "Board Configure": brings a detected board on line at a bit rate and takes
// it off line again.
#ifndef HVX_UTILITY_BOARDCONFIG_SUB_BOARDCONFIG_H
#define HVX_UTILITY_BOARDCONFIG_SUB_BOARDCONFIG_H

#include <QWidget>

class QListWidget;
class QPushButton;

namespace hvx {
class Commissioning;
class NetworkTable;
class Selection;
}  // namespace hvx

class TSub_BoardConfig : public QWidget {
  Q_OBJECT
 public:
  TSub_BoardConfig(hvx::NetworkTable &table, hvx::Selection &selection, hvx::Commissioning &c);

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

  hvx::NetworkTable &table_;
  hvx::Selection &selection_;
  hvx::Commissioning &c_;
  bool created_ = false;
};

#endif
