#include "dido/sub_dido.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "art/art.h"
#include "commissioning/io_operations.h"
#include "common/refresh_timers.h"
#include "common/widgets.h"
#include "dialogs/dialogs.h"
#include "dialogs/range_edit.h"
#include "dido/lamp.h"
#include "dido/lamp_group.h"
#include "dido/lamp_layout.h"
#include "model/network_table.h"

using namespace hvx;

TSub_DIDO::TSub_DIDO(const Context &context)
    : QWidget(nullptr, Qt::Window), Chooser(this, context.table), ctx_(context) {
  setObjectName(QStringLiteral("Sub_DIDO"));
  setWindowTitle(QStringLiteral("DI / DO"));
  setWindowIcon(windowIcon());

  BBtn_ShowDIDO = makeButton(this, QStringLiteral("BBtn_ShowDIDO"), QStringLiteral("Show"),
                             QStringLiteral("Show I/O status"), QRect(192, 12, 57, 53));
  makeLabel(this, QStringLiteral("DI Refresh"), 296, 12);
  Edit_DIRefreshTime = makeEdit(this, QStringLiteral("Edit_DIRefreshTime"), QRect(296, 28, 65, 21),
                                0, QStringLiteral("0"));
  showRange(Edit_DIRefreshTime, ranges::kDiRefresh);
  makeLabel(this, QStringLiteral("ms"), 366, 32);
  BBtn_SetDITime = makeButton(this, QStringLiteral("BBtn_SetDITime"), QStringLiteral("Set"),
                              QStringLiteral("Set DI refresh timer"), QRect(392, 12, 57, 53));
  Grp_DO = makeGroup(this, QStringLiteral("Grp_DO"), QStringLiteral("DO"), QRect(8, 80, 513, 41));
  Grp_DI = makeGroup(this, QStringLiteral("Grp_DI"), QStringLiteral("DI"), QRect(8, 128, 513, 41));

  doLamps_ = new LampGroup(Grp_DO, "Shape_DO");
  diLamps_ = new LampGroup(Grp_DI, "Shape_DI");
  connect(doLamps_, &LampGroup::pressed, this, &TSub_DIDO::OnDoShapeMouseDown);
  for (int t = 0; t < dido::kTimerCount; ++t) {
    auto *timer = new QTimer(this);
    timer->setObjectName(QString::asprintf("Timer_DITimer%02d", t + 1));
    connect(timer, &QTimer::timeout, this, [this, t] { Timer_DITimer(t); });
    DiTimers.append(timer);
  }
  setFixedSize(538, Grp_DI->geometry().bottom() + 1 + 45);

  connect(Chooser.Combo_Board, &QComboBox::activated, this, &TSub_DIDO::OnComBoBoardClick);
  connect(BBtn_ShowDIDO, &QPushButton::clicked, this, &TSub_DIDO::BBtn_ShowDIDOClick);
  connect(BBtn_SetDITime, &QPushButton::clicked, this, &TSub_DIDO::BBtn_SetDITimeClick);
}

void TSub_DIDO::OnComBoBoardClick() {
  Chooser.chooseBoard();
}

void TSub_DIDO::BBtn_ShowDIDOClick() {
  const std::optional<ChosenNode> chosen = Chooser.chosen();
  if (!chosen) return;
  shownBoard_ = chosen->board;
  shownNode_ = chosen->node;
  const NodeRecord &node = ctx_.table.node(shownBoard_, shownNode_);
  IoOperations io(ctx_.commissioning);
  QList<GroupValue> outputs, inputs;
  for (int g = 1; g <= dido::shownGroups(node.DoCount); ++g)
    outputs << io.readDigitalOutput(shownBoard_, shownNode_, g);
  for (int g = 1; g <= dido::shownGroups(node.DiCount); ++g)
    inputs << io.readDigitalInput(shownBoard_, shownNode_, g);
  showGroups(outputs, inputs);
  // An empty window would look like a failed Show.
  if (doGroups_ == 0 && diGroups_ == 0)
    showWarning(QString::asprintf("Node %d has no DI or DO", shownNode_));
}

void TSub_DIDO::showGroups(const QList<GroupValue> &outputs, const QList<GroupValue> &inputs) {
  doGroups_ = dido::shownGroups(int(outputs.size()));
  for (int g = 1; g <= doGroups_; ++g) {
    // An unreadable group shows silver and counts as 0, so a click writes
    // exactly the bits its lamps show (never a value left from another node).
    doValues_[g - 1] = outputs[g - 1].value_or(0);
    doLamps_->setGroupValue(g, doValues_[g - 1]);
  }
  doLamps_->showGroups(doGroups_);
  diGroups_ = dido::shownGroups(int(inputs.size()));
  for (int g = 1; g <= diGroups_; ++g)
    diLamps_->setGroupValue(g, inputs[g - 1].value_or(0));
  diLamps_->showGroups(diGroups_);
  applyLayout();
}

void TSub_DIDO::applyLayout() {
  const dido::WindowLayout l = dido::windowLayout(doGroups_, diGroups_);
  Grp_DO->resize(Grp_DO->width(), l.doHeight);
  Grp_DI->setGeometry(Grp_DI->x(), l.diTop, Grp_DI->width(), l.diHeight);
  setFixedSize(width(), l.windowHeight);
}

void TSub_DIDO::OnDoShapeMouseDown(QPoint globalPos) {
  const int i = doLamps_->lampAtScreen(globalPos);
  if (i < 0) return;
  const dido::LampSwitch s =
      dido::switchLamp(i, doValues_[i / dido::kLampsPerGroup], doLamps_->lamp(i)->lit());
  // A refused write leaves lamp and stored value as they were: the lamps
  // show what the outputs hold.
  if (!IoOperations(ctx_.commissioning)
           .writeDigitalOutput(shownBoard_, shownNode_, s.group, s.value)) {
    return;
  }
  doValues_[s.group - 1] = s.value;
  doLamps_->lamp(i)->setLit(s.lit);
}

void TSub_DIDO::BBtn_SetDITimeClick() {
  if (diGroups_ == 0) return;
  const std::optional<std::int64_t> period =
      typedInRange(Edit_DIRefreshTime->text(), ranges::kDiRefresh);
  if (!period) return;
  setRefreshTimers(DiTimers, refreshTimersFor(diGroups_), static_cast<int>(*period));
}

void TSub_DIDO::Timer_DITimer(int t) {
  IoOperations io(ctx_.commissioning);
  for (int g : {2 * t + 1, 2 * t + 2}) {
    const GroupValue value = io.readDigitalInput(shownBoard_, shownNode_, g);
    if (!value) return;  // the rest of this tick keeps its colours
    diLamps_->setGroupValue(g, *value);
  }
}
