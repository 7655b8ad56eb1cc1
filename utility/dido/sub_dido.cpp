#include "dido/sub_dido.h"

#include <QGroupBox>
#include <QPushButton>

#include "commissioning/io_operations.h"
#include "dialogs/dialogs.h"
#include "dialogs/field_range.h"
#include "dido/lamp.h"
#include "dido/lamp_group.h"
#include "dido/lamp_layout.h"
#include "model/network_table.h"

using namespace hvx;

namespace {

constexpr int kGroupBoxHeight = 41;

IoWindowDesign design() {
  return {QStringLiteral("Sub_DIDO"), QStringLiteral("DI / DO"), QStringLiteral("DI"),
          QStringLiteral("DO"), QStringLiteral("BBtn_ShowDIDO"), ranges::kDiRefresh,
          kGroupBoxHeight, 513, dido::kTimerCount,
          // Below Grp_DI (top 128) by the bottom margin.
          QSize(538, 128 + kGroupBoxHeight + dido::kBottomMargin)};
}

}  // namespace

TSub_DIDO::TSub_DIDO(const Context &context) : IoWindow(context, design()) {
  doLamps_ = new LampGroup(OutputGroup, "Shape_DO");
  diLamps_ = new LampGroup(InputGroup, "Shape_DI");
  connect(doLamps_, &LampGroup::pressed, this, &TSub_DIDO::OnDoShapeMouseDown);
  connect(ShowButton, &QPushButton::clicked, this, &TSub_DIDO::BBtn_ShowDIDOClick);
  connect(SetButton, &QPushButton::clicked, this, &TSub_DIDO::BBtn_SetDITimeClick);
}

void TSub_DIDO::BBtn_ShowDIDOClick() {
  showChosenNode();
}

void TSub_DIDO::showNode(const NodeRecord &node) {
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
  const dido::WindowLayout l = dido::windowLayout(doGroups_, diGroups_);
  applyLayout(l.doHeight, l.diTop, l.diHeight, l.windowHeight);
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
  setRefreshTime();
}

void TSub_DIDO::Timer_DITimer(int t) {
  IoOperations io(ctx_.commissioning);
  for (int g : {2 * t + 1, 2 * t + 2}) {
    const GroupValue value = io.readDigitalInput(shownBoard_, shownNode_, g);
    if (!value) return;  // the rest of this tick keeps its colours
    diLamps_->setGroupValue(g, *value);
  }
}
