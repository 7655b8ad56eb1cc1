#include "dido/sub_dido.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "art/art.h"
#include "common/widgets.h"
#include "dido/lamp.h"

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
  makeLabel(this, QStringLiteral("ms"), 366, 32);
  BBtn_SetDITime = makeButton(this, QStringLiteral("BBtn_SetDITime"), QStringLiteral("Set"),
                              QStringLiteral("Set DI refresh timer"), QRect(392, 12, 57, 53));
  Grp_DO = makeGroup(this, QStringLiteral("Grp_DO"), QStringLiteral("DO"), QRect(8, 80, 513, 41));
  Grp_DI = makeGroup(this, QStringLiteral("Grp_DI"), QStringLiteral("DI"), QRect(8, 128, 513, 41));

  for (int i = 0; i < 128; ++i) {
    const int r = i / 16, c = i % 16;
    const int left = 8 + 26 * c + 26 * (c / 4);
    for (bool output : {true, false}) {
      QGroupBox *group = output ? Grp_DO : Grp_DI;
      auto *lamp = new Lamp(group);
      lamp->setObjectName(QString::asprintf(output ? "Shape_DO%d" : "Shape_DI%d", i));
      lamp->setGeometry(left, 12 + 50 * r, 25, 25);
      lamp->hide();
      QLabel *caption = makeLabel(group, QString::asprintf("%02d", i), left + 4, 38 + 50 * r);
      caption->hide();
      if (output) {
        connect(lamp, &Lamp::pressed, this, &TSub_DIDO::OnDoShapeMouseDown);
        DoLamps.append(lamp);
        DoCaptions.append(caption);
      } else {
        DiLamps.append(lamp);
        DiCaptions.append(caption);
      }
    }
  }
  for (int t = 0; t < 8; ++t) {
    auto *timer = new QTimer(this);
    timer->setObjectName(QString::asprintf("Timer_DITimer%02d", t + 1));
    connect(timer, &QTimer::timeout, this, &TSub_DIDO::Timer_DITimer);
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
void TSub_DIDO::BBtn_ShowDIDOClick() {}
void TSub_DIDO::OnDoShapeMouseDown() {}
void TSub_DIDO::BBtn_SetDITimeClick() {}
void TSub_DIDO::Timer_DITimer() {}
