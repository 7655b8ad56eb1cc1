// Mapping of the current receive PDO (outputs) onto CiA 401 I/O objects.
#ifndef HVX_UTILITY_PANELS_GRP_PDOMAPOUT_H
#define HVX_UTILITY_PANELS_GRP_PDOMAPOUT_H

#include <QGroupBox>

class QListWidget;
class QPushButton;
class QTabWidget;

class Grp_PDOMapOut : public QGroupBox {
  Q_OBJECT
 public:
  explicit Grp_PDOMapOut(QWidget *parent);

  QListWidget *List_OutMapping;
  QTabWidget *Pag_Out;
  QListWidget *List_DO;
  QListWidget *List_AO;
  QPushButton *BBtn_AddOut;
  QPushButton *BBtn_ChangeOut;
  QPushButton *BBtn_RemoveOut;

 public slots:
  // Not wired to the library yet: they do nothing.
  void BBtn_AddOutClick();
  void BBtn_ChangeOutClick();
  void BBtn_RemoveOutClick();
};

#endif
