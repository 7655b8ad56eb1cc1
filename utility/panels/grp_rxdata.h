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
  // Shows the receive PDO in slot: its prepared messages and send history,
  // its COB-ID in the caption and one input per data byte. A slot not in
  // use leaves the lists empty.
  void showPdo(int board, int node, int slot);

 public slots:
  // The two halves of the hex filter shared by the eight inputs.
  void OnRxDataClick();
  void OnRxDataChange();
  // Prepared messages of the current receive PDO: built from the inputs
  // and the description, added, replacing the selected line, deleted.
  void BBtn_RxAddClick();
  void BBtn_RxChangeClick();
  void BBtn_RxDelClick();
  // A click on a message line loads it back into the inputs.
  void OnMsgListClick();
  // Sends the inputs as the PDO (also on a double click on a line, after the
  // click has loaded it).
  void BBtn_RxSendClick();
  // Empties the list of the visible page.
  void BBtn_ClearRxListClick();
  // Widens the message list's scroll range to the PDO's extent.
  void applyExtent();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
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

  QLineEdit *focusedInput() const;
  QStringList inputTexts() const;
  void setInputTexts(const QStringList &texts);
  hvx::Context ctx_;
};

#endif
