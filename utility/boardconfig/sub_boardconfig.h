// "Board Configure": brings a detected board on line at a bit rate and takes
// it off line again.
#ifndef HVX_UTILITY_BOARDCONFIG_SUB_BOARDCONFIG_H
#define HVX_UTILITY_BOARDCONFIG_SUB_BOARDCONFIG_H

#include <QWidget>

class QListWidget;
class QPushButton;
class THVX_Utility;

class TSub_BoardConfig : public QWidget {
  Q_OBJECT
 public:
  explicit TSub_BoardConfig(THVX_Utility &main);

  // Selects the entry at position of the on-line list (board setter of the tree).
  void selectOnlineEntry(int position);

  QListWidget *List_disBoard;
  QListWidget *List_Baudrate;
  QPushButton *BBtn_AddBoard;
  QPushButton *BBtn_RemoveBoard;
  QListWidget *List_enBoard;

 public slots:
  void BBtn_AddBoardClick();
  void BBtn_RemoveBoardClick();
  void List_enBoardClick();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void selectFirstEntries();

  THVX_Utility &main_;
  bool created_ = false;
};

#endif
