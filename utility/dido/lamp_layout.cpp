/*
 * Geometry for the DI / DO window. It maps a lamp index to pixel positions and finds the lamp
 * under a point by testing each square in order. It also works out the bit switch for a clicked
 * output lamp and sizes both group boxes and the window from their group counts.
 */
#include "dido/lamp_layout.h"

#include <algorithm>

namespace hvx::dido {

namespace {

int columnLeft(int i) {
  const int c = i % 16;
  // Each column is 26 px wide, and every four full columns add one more 26 px gap. Column 5 starts
  // at 26*5 + 26*1 = 156.
  return 26 * c + 26 * (c / 4);
}

}  // namespace

QPoint lampPosition(int i) {
  // Rows are 50 px apart, so lamp 17 sits at (34, 62).
  return {8 + columnLeft(i), 12 + 50 * (i / 16)};
}

QPoint lampCaptionPosition(int i) {
  return {12 + columnLeft(i), 38 + 50 * (i / 16)};
}

int lampAt(QPoint p, int count) {
  for (int i = 0; i < std::min(count, kLampCount); ++i) {
    const QPoint d = p - lampPosition(i);
    if (d.x() >= 0 && d.x() <= kLampSize && d.y() >= 0 && d.y() <= kLampSize) return i;
  }
  return -1;
}

LampSwitch switchLamp(int i, std::uint8_t groupValue, bool lit) {
  const auto mask = static_cast<std::uint8_t>(1u << (i % kLampsPerGroup));
  // A lit lamp clears its bit and an unlit one sets it. For example, lit lamp 2 on 0x05 uses mask
  // 0x04 and gives 0x01.
  const std::uint8_t value = lit ? groupValue & ~mask : groupValue | mask;
  return {i / kLampsPerGroup + 1, static_cast<std::uint8_t>(value), !lit};
}

int shownGroups(int count) {
  return std::clamp(count, 0, kGroupCount);
}

int groupHeight(int groups) {
  const int rows = (std::max(groups, 0) + 1) / 2;
  // For example, 3 groups make 2 rows, so the height is 56 + 52 = 108.
  return rows == 0 ? 56 : 56 + 52 * (rows - 1);
}

WindowLayout windowLayout(int doGroups, int diGroups) {
  WindowLayout l{};
  l.doHeight = groupHeight(doGroups);
  l.diTop = kDoTop + l.doHeight + kGroupGap;
  l.diHeight = groupHeight(diGroups);
  l.windowHeight = l.diTop + l.diHeight + kBottomMargin;
  return l;
}

}  // namespace hvx::dido
