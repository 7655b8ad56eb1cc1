#include "dido/sub_dido.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "art/art.h"
#include "common/refresh_timers.h"
#include "common/widgets.h"
#include "dialogs/conversion.h"
#include "dialogs/dialogs.h"
#include "dido/lamp_group.h"
#include "dido/lamp_layout.h"

using namespace hvx;

TSub_DIDO::TSub_DIDO(QWidget *parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Sub_DIDO"));
  setWindowTitle(QStringLiteral("DI / DO"));
  setWindowIcon(windowIcon());

  makeLabel(this, QStringLiteral("Board"), 8, 12);
  Combo_Board = makeCombo(this, QStringLiteral("Combo_Board"), QRect(8, 28, 81, 21));
  makeLabel(this, QStringLiteral("Node"), 100, 12);
  Combo_Node = makeCombo(this, QStringLiteral("Combo_Node"), QRect(100, 28, 81, 21));
  BBtn_ShowDIDO = makeButton(this, QStringLiteral("BBtn_ShowDIDO"), QStringLiteral("Show"),
                             QStringLiteral("Show I/O status"), QRect(192, 12, 57, 53));
  makeLabel(this, QStringLiteral("DI Refresh"), 296, 12);
  Edit_DIRefreshTime = makeEdit(this, QStringLiteral("Edit_DIRefreshTime"), QRect(296, 28, 65, 21),
                                0, QStringLiteral("0"));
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

  connect(Combo_Board, &QComboBox::activated, this, &TSub_DIDO::OnComBoBoardClick);
  connect(BBtn_ShowDIDO, &QPushButton::clicked, this, &TSub_DIDO::BBtn_ShowDIDOClick);
  connect(BBtn_SetDITime, &QPushButton::clicked, this, &TSub_DIDO::BBtn_SetDITimeClick);
}

void TSub_DIDO::fillBoards(const QList<int> &detectedBoards) {
  Combo_Board->clear();
  for (int board : detectedBoards)
    Combo_Board->addItem(QString::asprintf("Board %02d", board));
}

void TSub_DIDO::showGroups(const QList<GroupValue> &outputs, const QList<GroupValue> &inputs) {
  doGroups_ = dido::shownGroups(int(outputs.size()));
  for (int g = 1; g <= doGroups_; ++g) {
    if (const GroupValue &value = outputs[g - 1]) {
      doValues_[g - 1] = *value;
      doLamps_->setGroupValue(g, *value);
    } else {
      doLamps_->setGroupUnknown(g);
    }
  }
  doLamps_->showGroups(doGroups_);
  diGroups_ = dido::shownGroups(int(inputs.size()));
  for (int g = 1; g <= diGroups_; ++g) {
    if (const GroupValue &value = inputs[g - 1]) {
      diLamps_->setGroupValue(g, *value);
    } else {
      diLamps_->setGroupUnknown(g);
    }
  }
  diLamps_->showGroups(diGroups_);
  applyLayout();
}

void TSub_DIDO::applyLayout() {
  const dido::WindowLayout l = dido::windowLayout(doGroups_, diGroups_);
  Grp_DO->resize(Grp_DO->width(), l.doHeight);
  Grp_DI->setGeometry(Grp_DI->x(), l.diTop, Grp_DI->width(), l.diHeight);
  setFixedSize(width(), l.windowHeight);
}

void TSub_DIDO::OnComBoBoardClick() {}
void TSub_DIDO::BBtn_ShowDIDOClick() {}
void TSub_DIDO::OnDoShapeMouseDown(QPoint) {}

void TSub_DIDO::BBtn_SetDITimeClick() {
  if (diGroups_ == 0) return;
  try {
    setRefreshTimers(DiTimers, refreshTimersFor(diGroups_),
                     refreshPeriod(Edit_DIRefreshTime->text()));
  } catch (const ConversionError &e) {
    dialogs().applicationError(QString::fromLocal8Bit(e.what()));
  }
}

void TSub_DIDO::Timer_DITimer(int) {}
