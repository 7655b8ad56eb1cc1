// COB-IDs of a node's receive or transmit PDOs; create, change, remove a PDO.
#ifndef HVX_UTILITY_PANELS_GRP_PDOCOBID_H
#define HVX_UTILITY_PANELS_GRP_PDOCOBID_H

#include <QGroupBox>

#include <cstdint>
#include <optional>

#include "common/context.h"
#include "model/network_table.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class Grp_PDOCobId : public QGroupBox {
  Q_OBJECT
 public:
  Grp_PDOCobId(QWidget *parent, const hvx::Context &context);

  // Shows the COB-IDs of the node's PDOs of one side, each line carrying
  // its slot. With a PDO's slot (kNoPdoSlot for the folder) its line is
  // highlighted and Change / Remove act on it; for the folder they are
  // disabled.
  void showSide(int board, int node, hvx::PdoDirection side, int selectedSlot);

 public slots:
  void List_PDOListClick();
  void BBtn_NewPDOClick();
  void BBtn_ChangePDOClick();
  void BBtn_RemovePDOClick();

 private:
  QListWidget *List_PDOList;
  QLineEdit *Edit_NewPDO;
  QPushButton *BBtn_NewPDO;
  QPushButton *BBtn_ChangePDO;
  QPushButton *BBtn_RemovePDO;

  // The typed COB-ID: "0x" + trimmed text, low 16 bits; nullopt (after the
  // error dialog) when it does not convert.
  std::optional<std::uint16_t> typedCobId() const;

  hvx::Context ctx_;
};

#endif
