// The node view's page control: SDO requests and responses on the first
// page; the node's PDO message panels are moved onto the second page.
//
// The SDO page composes a request in five fields (all numbers hexadecimal),
// keeps requests in the selected node's request list and sends them through
// the commissioning layer (commissioning/sdo_operations.h), whose response
// lines land in the node's response list.
#ifndef HVX_UTILITY_PANELS_PAG_PDOSDO_H
#define HVX_UTILITY_PANELS_PAG_PDOSDO_H

#include <QGroupBox>
#include <QString>
#include <QTabWidget>
#include <optional>

#include "common/context.h"
#include "formatters/sdo_lines.h"

class QLabel;
class QLineEdit;
class QTableView;
class QPushButton;

namespace hvx {
class SdoEntryFields;
class SdoLineMeanings;
class TextListModel;
}  // namespace hvx

class Grp_RxSDO : public QGroupBox {
  Q_OBJECT
 public:
  Grp_RxSDO(QWidget *parent, const hvx::Context &context);

  // Shows the node's request list under its caption.
  void showNode(int board, int node);

 public slots:
  // A click on a filtered field takes its text as the last accepted one.
  void OnSDOIndexClick();
  void OnSDOSubIndexClick();
  void OnSDOLenClick();
  void OnSDODataClick();
  // Text changed: a refused character restores the last accepted text whole.
  void OnCheckSDOIndex();
  void OnCheckSDOSubIndex();
  void OnCheckSDOLen();
  void OnCheckSDOData();
  // Add / Change / Delete / Clear the node's request list; Change and Delete
  // act on the selected line.
  void BBtn_SDOAddClick();
  void BBtn_SDOChangeClick();
  void BBtn_SDODelClick();
  void BBtn_ClearRxSDOClick();
  // Copies the selected request line back into the fields.
  void OnSDOListClick();
  // Sends the request in the fields (a double-click on a line sends that line).
  void BBtn_SDOSendClick();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QLineEdit *Edit_Index;
  QLineEdit *Edit_SubIndex;
  QLineEdit *Edit_SDOLen;
  QLineEdit *Edit_SDOData;
  QLineEdit *Edit_SDODescribe;
  QTableView *SdoView;  // the node's request list
  hvx::TextListModel *SdoModel;
  QPushButton *BBtn_SDOAdd;
  QPushButton *BBtn_SDOChange;
  QPushButton *BBtn_SDODel;
  QPushButton *BBtn_ClearRxSDO;
  QPushButton *BBtn_SDOSend;
  // With a device description: the entry's name, type and access.
  hvx::SdoEntryFields *EntryFields;

  hvx::sdo::Fields fields() const;
  void showFields(const hvx::sdo::Fields &fields);
  // The fields normalised and written back; no request when a number field
  // is refused (one box) or the data holds too many bytes (after the warning).
  std::optional<hvx::sdo::Request> normalisedRequest();
  // The line Add and Change list: Data rewritten to exactly Len bytes.
  std::optional<QString> listedLine();

  hvx::Context ctx_;
  // Last accepted texts of the filtered fields.
  QString SdoIndexLastText;
  QString SdoSubIndexLastText;
  QString SdoLenLastText;
  QString SdoDataLastText;
};

class Grp_TxSDO : public QGroupBox {
  Q_OBJECT
 public:
  Grp_TxSDO(QWidget *parent, const hvx::Context &context);

  // Shows the node's response list under its caption.
  void showNode(int board, int node);

 public slots:
  void BBtn_ClearTxSDOClick();

 private:
  QTableView *ResponseView;  // the node's response list
  hvx::TextListModel *ResponseModel;
  QPushButton *BBtn_ClearTxSDO;
  // Each response line's meaning, drawn beside it.
  hvx::SdoLineMeanings *Meanings;

  hvx::Context ctx_;
};

class Pag_PDOSDO : public QTabWidget {
  Q_OBJECT
 public:
  Pag_PDOSDO(QWidget *parent, const hvx::Context &context);

  // Shows the node's SDO lists (the active page stays as the user chose it).
  void showNode(int board, int node);
  // The "PDO Communication (Hex)" page, where the main window places the
  // node's message lists.
  QWidget *pdoPage() const { return PdoPage; }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  QWidget *SdoPage;  // "SDO Communication (Hex)"
  QWidget *PdoPage;  // "PDO Communication (Hex)"
  Grp_RxSDO *RxSDO;
  Grp_TxSDO *TxSDO;
  // Beside the page tabs: the node's tree label with its full device name
  // (shortened to the room there; whole in its tooltip).
  QLabel *Lab_NodeName;

  void showNodeName();

  QString nodeName_;
  hvx::Context ctx_;
};

#endif
