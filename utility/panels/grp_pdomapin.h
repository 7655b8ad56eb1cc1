// Mapping of the current transmit PDO (inputs) onto CiA 401 I/O objects.
#ifndef HVX_UTILITY_PANELS_GRP_PDOMAPIN_H
#define HVX_UTILITY_PANELS_GRP_PDOMAPIN_H

#include <QGroupBox>

class QListWidget;
class QPushButton;
class QTabWidget;

class Grp_PDOMapIn : public QGroupBox {
  Q_OBJECT
 public:
  explicit Grp_PDOMapIn(QWidget *parent);

  QListWidget *List_InMapping;
  QTabWidget *Pag_In;
  QListWidget *List_DI;
  QListWidget *List_AI;
  QPushButton *BBtn_AddIn;
  QPushButton *BBtn_ChangeIn;
  QPushButton *BBtn_RemoveIn;

 public slots:
  // Not wired to the library yet: they do nothing.
  void BBtn_AddInClick();
  void BBtn_ChangeInClick();
  void BBtn_RemoveInClick();
};

#endif
