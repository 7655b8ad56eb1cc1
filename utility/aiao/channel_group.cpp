/*
 * Builds and drives the 32 channels of one group box. The constructor creates each channel's
 * slider, value field, caption and scale labels at the places channelGeometry gives, stores them
 * in channels_ by index, and leaves them all hidden; showChannels later reveals a leading run of
 * them. Values from the program go in through setValue, setSlider and setField, which block the
 * widget's signals so that handlers connected to them do not take the change for the user's.
 * indexOfSlider and indexOfField map a widget back to its channel index, or to -1.
 */
#include "aiao/channel_group.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include "aiao/channel_layout.h"
#include "aiao/hex_field.h"
#include "common/widgets.h"
#include "dialogs/range_edit.h"

namespace hvx {

using namespace aiao;

ChannelGroup::ChannelGroup(QGroupBox *box, bool output) : QObject(box) {
  // kind prefixes names and captions: for example, channel 3 of an output group gets Bar_AO03,
  // Edit_AO03 and the caption "AO 03".
  const char *kind = output ? "AO" : "AI";
  for (int k = 0; k < kChannelCount; ++k) {
    const ChannelGeometry g = channelGeometry(k);
    Channel c;
    c.slider = new QSlider(Qt::Horizontal, box);
    c.slider->setObjectName(QString::asprintf("Bar_%s%02d", kind, k));
    c.slider->setGeometry(g.slider);
    c.slider->setRange(0, kSliderMaximum);
    c.slider->setTickInterval(kTickInterval);
    c.slider->setTickPosition(QSlider::TicksBelow);
    c.slider->setEnabled(output);
    c.field = makeEdit(box, QString::asprintf("Edit_%s%02d", kind, k), g.value, 4);
    c.field->setReadOnly(!output);
    if (output) showRange(c.field, ranges::kAoValue);
    c.caption = makeLabel(box, QString::asprintf("%s %02d", kind, k), g.caption.x(), g.caption.y());
    for (int j = 0; j < kScaleCount; ++j)
      c.scale.append(makeLabel(box, scaleCaption(j), g.scale[j].x(), g.scale[j].y()));
    channels_.append(c);
  }
  showChannels(0);
}

void ChannelGroup::showChannels(int count) {
  shown_ = aiao::shownChannels(count);
  for (int k = 0; k < kChannelCount; ++k) {
    const bool shown = k < shown_;
    const Channel &c = channels_[k];
    c.slider->setVisible(shown);
    c.field->setVisible(shown);
    c.caption->setVisible(shown);
    for (QLabel *label : c.scale)
      label->setVisible(shown);
  }
}

void ChannelGroup::setValue(int k, std::uint16_t value) {
  setSlider(k, value);
  setField(k, value);
}

void ChannelGroup::setField(int k, std::uint16_t value) {
  // The blocker lasts to the end of the function, so the textChanged from setText reaches no
  // handler.
  const QSignalBlocker quiet(channels_[k].field);
  channels_[k].field->setText(fourHexDigits(value));
}

void ChannelGroup::setSlider(int k, std::uint16_t value) {
  const QSignalBlocker quiet(channels_[k].slider);
  channels_[k].slider->setValue(value);
}

int ChannelGroup::indexOfSlider(const QObject *slider) const {
  for (int k = 0; k < kChannelCount; ++k) {
    if (channels_[k].slider == slider) return k;
  }
  // -1 for any object that is not one of this group's sliders, such as a slider of the other
  // group; callers use it to skip foreign widgets.
  return -1;
}

int ChannelGroup::indexOfField(const QObject *field) const {
  for (int k = 0; k < kChannelCount; ++k) {
    if (channels_[k].field == field) return k;
  }
  return -1;
}

}  // namespace hvx
