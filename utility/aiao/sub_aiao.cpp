/*
 * Implements the AI / AO window on top of IoWindow, using its group boxes, Show and Set buttons
 * and input timers. A Show reads each shown output and input channel of the chosen node through
 * IoOperations, fills the two ChannelGroups and resizes the window. When the user moves an output
 * slider or presses Enter in an output field, the value is written to the node; values set by the
 * program are silenced. Each input timer tick t rereads channels 2t and 2t + 1.
 */
#include "aiao/sub_aiao.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "aiao/channel_group.h"
#include "aiao/channel_layout.h"
#include "aiao/hex_field.h"
#include "commissioning/io_operations.h"
#include "dialogs/dialogs.h"
#include "dialogs/field_range.h"
#include "model/network_table.h"

using namespace hvx;

namespace {

IoWindowDesign design() {
  return {QStringLiteral("Sub_AIAO"),
          QStringLiteral("AI / AO"),
          QStringLiteral("AI"),
          QStringLiteral("AO"),
          QStringLiteral("BBtn_ShowAIAO"),
          ranges::kAiRefresh,
          49,
          697,
          aiao::kTimerCount,
          QSize(720, 220)};
}

}  // namespace

TSub_AIAO::TSub_AIAO(const Context &context) : IoWindow(context, design()) {
  ao_ = new ChannelGroup(OutputGroup, true);
  ai_ = new ChannelGroup(InputGroup, false);
  for (int k = 0; k < aiao::kChannelCount; ++k) {
    // k is captured by value, so each slider's lambda reports its own channel.
    connect(ao_->slider(k), &QSlider::valueChanged, this, [this, k] { OnAOBarChange(k); });
    connect(ao_->field(k), &QLineEdit::textChanged, this, &TSub_AIAO::OnCheckEditBox);
    connect(ao_->field(k), &QLineEdit::returnPressed, this, &TSub_AIAO::OnAOKeyDown);
    // The filters let eventFilter see wheel events on sliders and clicks in fields before the
    // widgets do.
    ao_->field(k)->installEventFilter(this);
    ao_->slider(k)->installEventFilter(this);
  }
  connect(ShowButton, &QPushButton::clicked, this, &TSub_AIAO::BBtn_ShowAIAOClick);
  connect(SetButton, &QPushButton::clicked, this, &TSub_AIAO::BBtn_SetAITimeClick);
}

void TSub_AIAO::BBtn_ShowAIAOClick() {
  showChosenNode();
}

void TSub_AIAO::showNode(const NodeRecord &node) {
  IoOperations io(ctx_.commissioning);
  QList<std::uint16_t> outputs, inputs;
  // Channel k is sub-index k + 1, a failed read shows as 0, and shownChannels caps the count at
  // 32.
  for (int k = 0; k < aiao::shownChannels(node.AoCount); ++k)
    outputs << io.readAnalogueOutput(shownBoard_, shownNode_, k + 1).value_or(0);
  for (int k = 0; k < aiao::shownChannels(node.AiCount); ++k)
    inputs << io.readAnalogueInput(shownBoard_, shownNode_, k + 1).value_or(0);
  showChannels(outputs, inputs);
  // An empty window would look like a failed Show.
  if (ao_->shownChannels() == 0 && ai_->shownChannels() == 0)
    showWarning(QString::asprintf("Node %d has no AI or AO", shownNode_));
}

int TSub_AIAO::shownInputs() const {
  return ai_->shownChannels();
}

void TSub_AIAO::showChannels(const QList<std::uint16_t> &outputs,
                             const QList<std::uint16_t> &inputs) {
  // Lists longer than 32 are cut to 32, and values are set before the channels are shown, so each
  // channel appears with its new value already in place.
  const int aoCount = aiao::shownChannels(int(outputs.size()));
  for (int k = 0; k < aoCount; ++k)
    ao_->setValue(k, outputs[k]);
  ao_->showChannels(aoCount);
  const int aiCount = aiao::shownChannels(int(inputs.size()));
  for (int k = 0; k < aiCount; ++k)
    ai_->setValue(k, inputs[k]);
  ai_->showChannels(aiCount);
  // The layout follows what each group actually shows: for example, 3 outputs and 0 inputs give
  // aoHeight 160, aiTop 240, aiHeight 0 and a window height of 285.
  const aiao::WindowLayout l = aiao::windowLayout(ao_->shownChannels(), ai_->shownChannels());
  applyLayout(l.aoHeight, l.aiTop, l.aiHeight, l.windowHeight);
}

int TSub_AIAO::focusedOutputField() const {
  // This gives -1 when the focus is outside the output fields, including when no widget has the
  // focus.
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
  // The field is updated under a signal blocker, so OnCheckEditBox does not filter this text.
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
  // For example, with restore text "1A2", typing "1A2G" puts back "1A2", while "1a" stays as
  // typed.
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
  // An empty field is sent as 0000. This setText is not blocked, so OnCheckEditBox runs on it and
  // keeps it, because it is all hex digits.
  if (field->text().isEmpty()) field->setText(QStringLiteral("0000"));
  const std::optional<std::int64_t> typed = typedInRange(field->text(), ranges::kAoValue);
  if (!typed) return;
  const auto value = static_cast<std::uint16_t>(*typed);
  // The slider, the restore text and the tooltip change only after a write that succeeded.
  if (!IoOperations(ctx_.commissioning).writeAnalogueOutput(shownBoard_, shownNode_, k + 1, value))
    return;
  ao_->setSlider(k, value);
  restoreText_ = field->text();
  ao_->slider(k)->setToolTip(field->text());
}

void TSub_AIAO::BBtn_SetAITimeClick() {
  setRefreshTime();
}

void TSub_AIAO::Timer_AITimer(int t) {
  IoOperations io(ctx_.commissioning);
  // Timer t covers channels 2t and 2t + 1: for example, timer 3 reads sub-indices 7 and 8.
  for (int k : {2 * t, 2 * t + 1}) {
    const std::optional<std::uint16_t> value = io.readAnalogueInput(shownBoard_, shownNode_, k + 1);
    if (!value) return;  // the rest of this tick keeps its value
    ai_->setValue(k, *value);
  }
}
