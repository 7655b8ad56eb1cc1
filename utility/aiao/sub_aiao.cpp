#include "aiao/sub_aiao.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include "aiao/channel_group.h"
#include "aiao/channel_layout.h"
#include "aiao/hex_field.h"
#include "art/art.h"
#include "commissioning/io_operations.h"
#include "common/refresh_timers.h"
#include "common/widgets.h"
#include "dialogs/dialogs.h"
#include "dialogs/range_edit.h"
#include "model/network_table.h"

using namespace hvx;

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
  showRange(Edit_AIRefreshTime, ranges::kAiRefresh);
  makeLabel(this, QStringLiteral("ms"), 366, 32);
  BBtn_SetAITime = makeButton(this, QStringLiteral("BBtn_SetAITime"), QStringLiteral("Set"),
                              QStringLiteral("Set AI refresh timer"), QRect(392, 12, 57, 53));
  Grp_AO = makeGroup(this, QStringLiteral("Grp_AO"), QStringLiteral("AO"), QRect(8, 80, 697, 49));
  Grp_AI = makeGroup(this, QStringLiteral("Grp_AI"), QStringLiteral("AI"), QRect(8, 128, 697, 49));

  ao_ = new ChannelGroup(Grp_AO, true);
  ai_ = new ChannelGroup(Grp_AI, false);
  for (int k = 0; k < aiao::kChannelCount; ++k) {
    connect(ao_->slider(k), &QSlider::valueChanged, this, [this, k] { OnAOBarChange(k); });
    connect(ao_->field(k), &QLineEdit::textChanged, this, &TSub_AIAO::OnCheckEditBox);
    connect(ao_->field(k), &QLineEdit::returnPressed, this, &TSub_AIAO::OnAOKeyDown);
    ao_->field(k)->installEventFilter(this);
    ao_->slider(k)->installEventFilter(this);
  }
  for (int t = 0; t < aiao::kTimerCount; ++t) {
    auto *timer = new QTimer(this);
    timer->setObjectName(QString::asprintf("Timer_AITimer%02d", t + 1));
    connect(timer, &QTimer::timeout, this, [this, t] { Timer_AITimer(t); });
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

void TSub_AIAO::BBtn_ShowAIAOClick() {
  const std::optional<ChosenNode> chosen = Chooser.chosen();
  if (!chosen) return;
  shownBoard_ = chosen->board;
  shownNode_ = chosen->node;
  const NodeRecord &node = ctx_.table.node(shownBoard_, shownNode_);
  IoOperations io(ctx_.commissioning);
  QList<std::uint16_t> outputs, inputs;
  for (int k = 0; k < aiao::shownChannels(node.AoCount); ++k)
    outputs << io.readAnalogueOutput(shownBoard_, shownNode_, k + 1).value_or(0);
  for (int k = 0; k < aiao::shownChannels(node.AiCount); ++k)
    inputs << io.readAnalogueInput(shownBoard_, shownNode_, k + 1).value_or(0);
  showChannels(outputs, inputs);
  // An empty window would look like a failed Show.
  if (ao_->shownChannels() == 0 && ai_->shownChannels() == 0)
    showWarning(QString::asprintf("Node %d has no AI or AO", shownNode_));
}

void TSub_AIAO::showChannels(const QList<std::uint16_t> &outputs,
                             const QList<std::uint16_t> &inputs) {
  const int aoCount = aiao::shownChannels(int(outputs.size()));
  for (int k = 0; k < aoCount; ++k)
    ao_->setValue(k, outputs[k]);
  ao_->showChannels(aoCount);
  const int aiCount = aiao::shownChannels(int(inputs.size()));
  for (int k = 0; k < aiCount; ++k)
    ai_->setValue(k, inputs[k]);
  ai_->showChannels(aiCount);
  applyLayout();
}

void TSub_AIAO::applyLayout() {
  const aiao::WindowLayout l = aiao::windowLayout(ao_->shownChannels(), ai_->shownChannels());
  Grp_AO->resize(Grp_AO->width(), l.aoHeight);
  Grp_AI->setGeometry(Grp_AI->x(), l.aiTop, Grp_AI->width(), l.aiHeight);
  setFixedSize(width(), l.windowHeight);
}

int TSub_AIAO::focusedOutputField() const {
  return ao_->indexOfField(QApplication::focusWidget());
}

bool TSub_AIAO::eventFilter(QObject *watched, QEvent *event) {
  // The wheel over a slider the user is not working with would move it
  // without a write (a move only writes with the focus), leaving slider,
  // field and output apart: it does nothing instead. With the focus, the
  // wheel moves and writes like a drag.
  if (event->type() == QEvent::Wheel) {
    const int k = ao_->indexOfSlider(watched);
    if (k >= 0 && !ao_->slider(k)->hasFocus()) return true;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    const int k = ao_->indexOfField(watched);
    if (k >= 0) OnEditClick(k);
  }
  return QWidget::eventFilter(watched, event);
}

void TSub_AIAO::OnAOBarChange(int k) {
  // Positions set by the program, and moves of a slider the user is not
  // working with, write nothing.
  QSlider *slider = ao_->slider(k);
  if (!slider->hasFocus()) return;
  const int position = slider->value();
  slider->setToolTip(QString::number(position));
  ao_->setField(k, static_cast<std::uint16_t>(position));
  IoOperations(ctx_.commissioning)
      .writeAnalogueOutput(shownBoard_, shownNode_, k + 1, static_cast<std::uint16_t>(position));
}

void TSub_AIAO::OnEditClick(int k) {
  restoreText_ = ao_->field(k)->text();
}

void TSub_AIAO::OnCheckEditBox() {
  const int k = focusedOutputField();
  if (k < 0) return;  // texts set by the program are not filtered
  QLineEdit *field = ao_->field(k);
  const QString shown = aiao::filteredHexText(field->text(), restoreText_);
  if (shown != field->text()) {
    const QSignalBlocker quiet(field);
    field->setText(shown);
  }
  field->setCursorPosition(int(field->text().size()));
}

void TSub_AIAO::OnAOKeyDown() {
  const int k = focusedOutputField();
  if (k < 0) return;
  QLineEdit *field = ao_->field(k);
  if (field->text().isEmpty()) field->setText(QStringLiteral("0000"));
  const std::optional<std::int64_t> typed = typedInRange(field->text(), ranges::kAoValue);
  if (!typed) return;
  const auto value = static_cast<std::uint16_t>(*typed);
  if (!IoOperations(ctx_.commissioning).writeAnalogueOutput(shownBoard_, shownNode_, k + 1, value))
    return;
  ao_->setSlider(k, value);
  restoreText_ = field->text();
  ao_->slider(k)->setToolTip(field->text());
}

void TSub_AIAO::BBtn_SetAITimeClick() {
  if (ai_->shownChannels() == 0) return;
  const std::optional<std::int64_t> period =
      typedInRange(Edit_AIRefreshTime->text(), ranges::kAiRefresh);
  if (!period) return;
  setRefreshTimers(AiTimers, refreshTimersFor(ai_->shownChannels()), static_cast<int>(*period));
}

void TSub_AIAO::Timer_AITimer(int t) {
  IoOperations io(ctx_.commissioning);
  for (int k : {2 * t, 2 * t + 1}) {
    const std::optional<std::uint16_t> value = io.readAnalogueInput(shownBoard_, shownNode_, k + 1);
    if (!value) return;  // the rest of this tick keeps its value
    ai_->setValue(k, *value);
  }
}
