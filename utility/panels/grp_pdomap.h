// Mapping of the current PDO onto CiA 401 I/O objects. One class for both
// sides: the receive side ("Grp_PDOMapOut") maps outputs (DO, AO), the
// transmit side ("Grp_PDOMapIn") inputs (DI, AI); control names follow the
// side ("List_OutMapping", "List_DO", "BBtn_AddOut" / "List_InMapping",
// "List_DI", "BBtn_AddIn", ...).
#ifndef HVX_UTILITY_PANELS_GRP_PDOMAP_H
#define HVX_UTILITY_PANELS_GRP_PDOMAP_H

#include <QGroupBox>

#include "common/context.h"
#include "model/network_table.h"
#include "model/pdo_mapping.h"

class QListWidget;
class QPushButton;
class QTabWidget;

class Grp_PDOMap : public QGroupBox {
  Q_OBJECT
 public:
  Grp_PDOMap(QWidget *parent, const hvx::Context &context, hvx::PdoDirection side);

  hvx::PdoDirection side() const { return side_; }

  // Shows the mapping of the PDO in slot (each row carries the entry it
  // shows) and the node's channels of the side's two objects.
  void showPdo(int board, int node, int slot);

 public slots:
  void BBtn_AddClick();
  void BBtn_ChangeClick();
  void BBtn_RemoveClick();

 private:
  QListWidget *List_Mapping;   // List_OutMapping / List_InMapping
  QTabWidget *Pag_Objects;     // Pag_Out / Pag_In
  QListWidget *List_Group;     // List_DO / List_DI: 8-bit digital groups
  QListWidget *List_Analogue;  // List_AO / List_AI: 16-bit analogue channels
  QPushButton *BBtn_Add;       // BBtn_AddOut / BBtn_AddIn
  QPushButton *BBtn_Change;
  QPushButton *BBtn_Remove;

  // The object and channel chosen on the active page; warns and returns
  // false when the page's list has no selected line.
  bool chosenObject(hvx::IoObject &object, int &channel);
  // Entry of the selected mapping row; warns and returns false when no row is selected.
  bool selectedEntry(int &k);

  hvx::Context ctx_;
  const hvx::PdoDirection side_;
};

#endif
