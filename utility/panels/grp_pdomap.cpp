/*
 * One group box serves either PDO direction: the constructor builds a mapping list, a two-tab pick
 * list of the side's I/O objects and Add, Change and Remove buttons, naming each control after the
 * side. showPdo fills all three lists from ctx_.table and stores an id in each line: the mapping
 * entry in the mapping list, a 1-based channel in the pick lists. The button slots read those ids
 * back through selectedEntry and chosenObject. They pass them, with the PDO named by
 * ctx_.selection, to MappingOperations, so showPdo must already have filled the lists for the
 * selected PDO.
 */
#include "panels/grp_pdomap.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "commissioning/mapping_operations.h"
#include "common/list_selection.h"
#include "common/widgets.h"
#include "dialogs/dialogs.h"
#include "model/selection.h"

using namespace hvx;

Grp_PDOMap::Grp_PDOMap(QWidget *parent, const Context &context, PdoDirection side)
    : QGroupBox(QStringLiteral("PDO Mapping State"), parent), ctx_(context), side_(side) {
  // The receive side (Rx) gets the output names, the transmit side the input names.
  const bool out = side == PdoDirection::Rx;
  // Control names carry the side: "Out" with DO/AO, "In" with DI/AI.
  const QString dir = out ? QStringLiteral("Out") : QStringLiteral("In");
  const QString group = out ? QStringLiteral("DO") : QStringLiteral("DI");
  const QString analogue = out ? QStringLiteral("AO") : QStringLiteral("AI");
  setObjectName(QStringLiteral("Grp_PDOMap") + dir);
  // Same rectangle as Grp_PDOPara.
  setGeometry(368, 64, 233, 217);

  makeLabel(this, QStringLiteral("Mapping State"), 8, 18);
  List_Mapping =
      makeList(this, QStringLiteral("List_%1Mapping").arg(dir), QRect(8, 34, 113, 137), true);
  Pag_Objects = new QTabWidget(this);
  Pag_Objects->setObjectName(QStringLiteral("Pag_") + dir);
  Pag_Objects->setGeometry(128, 16, 97, 155);
  // Made without parent or geometry: addTab reparents each list to the tab widget, which sizes it.
  List_Group = makeList(nullptr, QStringLiteral("List_") + group, QRect(), true);
  List_Analogue = makeList(nullptr, QStringLiteral("List_") + analogue, QRect(), true);
  Pag_Objects->addTab(List_Group, group);
  Pag_Objects->addTab(List_Analogue, analogue);
  BBtn_Add = makeButton(this, QStringLiteral("BBtn_Add") + dir, QStringLiteral("Add"),
                        QStringLiteral("Add Mapping"), QRect(8, 180, 69, 28));
  BBtn_Change = makeButton(this, QStringLiteral("BBtn_Change") + dir, QStringLiteral("Change"),
                           QStringLiteral("Change Mapping"), QRect(82, 180, 69, 28));
  BBtn_Remove = makeButton(this, QStringLiteral("BBtn_Remove") + dir, QStringLiteral("Remove"),
                           QStringLiteral("Remove Mapping"), QRect(156, 180, 69, 28));

  connect(BBtn_Add, &QPushButton::clicked, this, &Grp_PDOMap::BBtn_AddClick);
  connect(BBtn_Change, &QPushButton::clicked, this, &Grp_PDOMap::BBtn_ChangeClick);
  connect(BBtn_Remove, &QPushButton::clicked, this, &Grp_PDOMap::BBtn_RemoveClick);
}

void Grp_PDOMap::showPdo(int board, int node, int slot) {
  const NodeRecord &record = ctx_.table.node(board, node);
  const PdoSlot &pdo = record.pdos(side_)[slot];
  // For a COB-ID of 0x201 the title reads "PDO Mapping State (0x201)".
  setTitle(QString::asprintf("PDO Mapping State (0x%X)", unsigned{pdo.CobId}));
  List_Mapping->clear();
  for (const MappingRow &row : mappingRows(pdo, side_))
    addEntry(List_Mapping, row.text, row.entry);
  const bool out = side_ == PdoDirection::Rx;
  // Page 0 is the group list and page 1 the analogue list, the tab order of the constructor and
  // the page numbers chosenObject passes to ioObjectOfPage.
  const struct {
    QListWidget *list;
    IoObject object;
    int count;
  } pickLists[] = {
      {List_Group, ioObjectOfPage(side_, 0), out ? record.DoCount : record.DiCount},
      {List_Analogue, ioObjectOfPage(side_, 1), out ? record.AoCount : record.AiCount}};
  for (const auto &p : pickLists) {
    p.list->clear();
    // Channel ids start at 1: the n-th line gets id n.
    int channel = 1;
    for (const QString &line : pickListLines(p.object, p.count))
      addEntry(p.list, line, channel++);
  }
}

bool Grp_PDOMap::chosenObject(IoObject &object, int &channel) {
  // Any index but 1 counts as page 0.
  const int page = Pag_Objects->currentIndex() == 1 ? 1 : 0;
  object = ioObjectOfPage(side_, page);
  QListWidget *list = page == 0 ? List_Group : List_Analogue;
  const int row = selectedRow(list);
  if (row < 0) {
    showWarning(QStringLiteral("No %1 item is selected").arg(ioObjectName(object)), this);
    return false;
  }
  channel = entryId(list, row);
  return true;
}

bool Grp_PDOMap::selectedEntry(int &k) {
  const int row = selectedRow(List_Mapping);
  if (row < 0) {
    showWarning(QStringLiteral("No PDO data is selected"), this);
    return false;
  }
  k = entryId(List_Mapping, row);
  return true;
}

void Grp_PDOMap::BBtn_AddClick() {
  IoObject object;
  int channel = 0;
  if (!chosenObject(object, channel)) return;
  const Selection &s = ctx_.selection;
  // The PDO comes from ctx_.selection, not from the arguments of the last showPdo call.
  MappingOperations(ctx_.commissioning).add(s.board(), s.node(), side_, s.slot(), object, channel);
}

void Grp_PDOMap::BBtn_ChangeClick() {
  int k = 0;
  // The mapping row is checked before the pick list, so with neither selected only the mapping
  // warning appears.
  if (!selectedEntry(k)) return;
  IoObject object;
  int channel = 0;
  if (!chosenObject(object, channel)) return;
  const Selection &s = ctx_.selection;
  MappingOperations(ctx_.commissioning)
      .change(s.board(), s.node(), side_, s.slot(), k, object, channel);
}

void Grp_PDOMap::BBtn_RemoveClick() {
  int k = 0;
  if (!selectedEntry(k)) return;
  const Selection &s = ctx_.selection;
  MappingOperations(ctx_.commissioning).remove(s.board(), s.node(), side_, s.slot(), k);
}
