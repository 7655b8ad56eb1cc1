// Prepared messages and send history of the current receive PDO, with the
// eight data-byte inputs.
#ifndef HVX_UTILITY_PANELS_GRP_RXDATA_H
#define HVX_UTILITY_PANELS_GRP_RXDATA_H

#include <QGroupBox>

#include <QList>
#include "common/context.h"

class QLabel;
class QLineEdit;
class QTableView;
class QPushButton;

namespace hvx {
class TextListModel;
}
class QTabWidget;

class Grp_RxData : public QGroupBox {
  Q_OBJECT
 public:
  Grp_RxData(QWidget *parent, const hvx::Context &context);

  // Makes the eight inputs "Edit_RxD%d" and captions "Lab_RxD%d"; called once
  // by the main window's construction.
  void createDataInputs();
  // Shows the first count inputs with their captions and hides the others.
  void showDataInputs(int count);

  QList<QLineEdit *> RxDataEdits;
  QList<QLabel *> RxDataLabels;
  // Last accepted text of the focused data-byte input (its hex filter).
  QString RxDataLastText;

  QLineEdit *Edit_RxDescribe;
  QTabWidget *Pag_RxData;
  QWidget *Pag_List;
  QWidget *Pag_History;
  QTableView *MsgView;
  QTableView *HistoryView;
  hvx::TextListModel *MsgModel;
  hvx::TextListModel *HistoryModel;
  QPushButton *BBtn_RxAdd;
  QPushButton *BBtn_RxChange;
  QPushButton *BBtn_RxDel;
  QPushButton *BBtn_ClearRxList;
  QPushButton *BBtn_RxSend;

 public slots:
  // The two halves of the hex filter shared by the eight inputs.
  void OnRxDataClick();
  void OnRxDataChange();
  // Not wired to the library yet: they do nothing.
  void BBtn_RxAddClick();
  void BBtn_RxChangeClick();
  void BBtn_RxDelClick();
  void BBtn_RxSendClick();
  void BBtn_ClearRxListClick();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QLineEdit *focusedInput() const;
  hvx::Context ctx_;
};

#endif
