/*
 * Builds the 128 lamps and captions of a group box at the places lamp_layout gives, all hidden,
 * and forwards each lamp's press as the group's own pressed signal. showGroups then decides how
 * many are visible, and that count also limits which lamps lampAtScreen can find.
 */
#include "dido/lamp_group.h"

#include <QGroupBox>
#include <QLabel>

#include "common/widgets.h"
#include "dido/lamp.h"
#include "dido/lamp_layout.h"

namespace hvx {

using namespace dido;

// The group is a child of box, so Qt deletes it along with the box.
LampGroup::LampGroup(QGroupBox *box, const char *lampPrefix) : QObject(box), box_(box) {
  for (int i = 0; i < kLampCount; ++i) {
    auto *lamp = new Lamp(box);
    lamp->setObjectName(QString::fromLatin1(lampPrefix) + QString::number(i));
    lamp->move(lampPosition(i));
    lamp->hide();
    connect(lamp, &Lamp::pressed, this, &LampGroup::pressed);
    lamps_.append(lamp);
    const QPoint at = lampCaptionPosition(i);
    QLabel *caption = makeLabel(box, QString::asprintf("%02d", i), at.x(), at.y());
    caption->hide();
    captions_.append(caption);
  }
}

void LampGroup::showGroups(int groups) {
  shownGroups_ = dido::shownGroups(groups);
  for (int i = 0; i < kLampCount; ++i) {
    // Example: 3 groups show lamps 0 to 23.
    const bool shown = i < shownGroups_ * kLampsPerGroup;
    lamps_[i]->setVisible(shown);
    captions_[i]->setVisible(shown);
  }
}

void LampGroup::setGroupValue(int g, std::uint8_t value) {
  for (int bit = 0; bit < kLampsPerGroup; ++bit)
    lamps_[(g - 1) * kLampsPerGroup + bit]->setLit((value >> bit) & 1);
}

int LampGroup::lampAtScreen(QPoint globalPos) const {
  return lampAt(box_->mapFromGlobal(globalPos), shownGroups_ * kLampsPerGroup);
}

}  // namespace hvx
