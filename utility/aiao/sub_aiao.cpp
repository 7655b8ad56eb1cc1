#include "aiao/sub_aiao.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "art/art.h"
#include "common/widgets.h"

using namespace hvx;

namespace {

TSub_AIAO::Channel makeChannel(QGroupBox *group, int k, bool output) {
  const int c = k % 2, r = k / 2;
  TSub_AIAO::Channel channel;
  channel.slider = new QSlider(Qt::Horizontal, group);
  channel.slider->setObjectName(QString::asprintf(output ? "Bar_AO%02d" : "Bar_AI%02d", k));
  channel.slider->setGeometry(8 + 344 * c, 32 + 72 * r, 329, 30);
  channel.slider->setRange(0, 0xFFFF);
  channel.slider->setTickInterval(8192);
  channel.slider->setTickPosition(QSlider::TicksBelow);
  channel.slider->setEnabled(output);
  channel.value = makeEdit(group, QString::asprintf(output ? "Edit_AO%02d" : "Edit_AI%02d", k),
                           QRect(144 + 344 * c, 12 + 72 * r, 57, 21), 4);
  channel.value->setReadOnly(!output);
  channel.caption = makeLabel(group, QString::asprintf(output ? "AO %02d" : "AI %02d", k),
                              19 + 344 * c, 15 + 72 * r);
  for (int j = 0; j < 9; ++j) {
    const QString text = j == 0 ? QStringLiteral("0000") : QString::asprintf("%04X", 8192 * j - 1);
    channel.scale.append(makeLabel(group, text, 6 + 38 * j + 344 * c, 60 + 72 * r));
  }
  channel.slider->hide();
  channel.value->hide();
  channel.caption->hide();
  for (QLabel *label : channel.scale)
    label->hide();
  return channel;
}

}  // namespace

TSub_AIAO::TSub_AIAO(const Context &context)
    : QWidget(nullptr, Qt::Window), Chooser(this, context.table), ctx_(context) {
  setObjectName(QStringLiteral("Sub_AIAO"));
  setWindowTitle(QStringLiteral("AI / AO"));
  setWindowIcon(windowIcon());

  BBtn_ShowAIAO = makeButton(this, QStringLiteral("BBtn_ShowAIAO"), QStringLiteral("Show"),
                             QStringLiteral("Show I/O status"), QRect(192, 12, 57, 53));
  makeLabel(this, QStringLiteral("AI Refresh"), 296, 12);
  Edit_AIRefreshTime = makeEdit(this, QStringLiteral("Edit_AIRefreshTime"), QRect(296, 28, 65, 21),
                                0, QStringLiteral("0"));
  makeLabel(this, QStringLiteral("ms"), 366, 32);
  BBtn_SetAITime = makeButton(this, QStringLiteral("BBtn_SetAITime"), QStringLiteral("Set"),
                              QStringLiteral("Set AI refresh timer"), QRect(392, 12, 57, 53));
  Grp_AO = makeGroup(this, QStringLiteral("Grp_AO"), QStringLiteral("AO"), QRect(8, 80, 697, 49));
  Grp_AI = makeGroup(this, QStringLiteral("Grp_AI"), QStringLiteral("AI"), QRect(8, 128, 697, 49));

  for (int k = 0; k < 32; ++k) {
    AoChannels.append(makeChannel(Grp_AO, k, true));
    AiChannels.append(makeChannel(Grp_AI, k, false));
    connect(AoChannels.last().slider, &QSlider::valueChanged, this, &TSub_AIAO::OnAOBarChange);
    connect(AoChannels.last().value, &QLineEdit::textChanged, this, &TSub_AIAO::OnCheckEditBox);
    connect(AoChannels.last().value, &QLineEdit::returnPressed, this, &TSub_AIAO::OnAOKeyDown);
  }
  for (int t = 0; t < 16; ++t) {
    auto *timer = new QTimer(this);
    timer->setObjectName(QString::asprintf("Timer_AITimer%02d", t + 1));
    connect(timer, &QTimer::timeout, this, &TSub_AIAO::Timer_AITimer);
    AiTimers.append(timer);
  }
  setFixedSize(720, 220);

  connect(Chooser.Combo_Board, &QComboBox::activated, this, &TSub_AIAO::OnComBoBoardClick);
  connect(BBtn_ShowAIAO, &QPushButton::clicked, this, &TSub_AIAO::BBtn_ShowAIAOClick);
  connect(BBtn_SetAITime, &QPushButton::clicked, this, &TSub_AIAO::BBtn_SetAITimeClick);
}

void TSub_AIAO::OnComBoBoardClick() {
  Chooser.chooseBoard();
}
void TSub_AIAO::BBtn_ShowAIAOClick() {}
void TSub_AIAO::OnAOBarChange() {}
void TSub_AIAO::OnCheckEditBox() {}
void TSub_AIAO::OnEditClick() {}
void TSub_AIAO::OnAOKeyDown() {}
void TSub_AIAO::BBtn_SetAITimeClick() {}
void TSub_AIAO::Timer_AITimer() {}
