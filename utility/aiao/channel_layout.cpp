/*
 * Pure arithmetic for the AI / AO window: the position of each channel's controls, the scale
 * captions, and the group and window heights derived from channel counts.
 */
#include "aiao/channel_layout.h"

#include <algorithm>

namespace hvx::aiao {

ChannelGeometry channelGeometry(int k) {
  // For example, channel 5 is in column 1 and row 2, so dx = 344 and dy = 144.
  const int dx = 344 * (k % 2), dy = 72 * (k / 2);
  ChannelGeometry g;
  g.slider = QRect(8 + dx, 32 + dy, 329, 30);
  g.value = QRect(144 + dx, 12 + dy, 57, 21);
  g.caption = QPoint(19 + dx, 15 + dy);
  for (int j = 0; j < kScaleCount; ++j)
    g.scale[j] = QPoint(6 + 38 * j + dx, 60 + dy);
  return g;
}

QString scaleCaption(int j) {
  return j == 0 ? QStringLiteral("0000") : QString::asprintf("%04X", kTickInterval * j - 1);
}

int shownChannels(int count) {
  return std::clamp(count, 0, kChannelCount);
}

int groupHeight(int channels) {
  // Odd counts round up to a full row, so 3 channels give (3 + 1) / 2 = 2 rows, 160 pixels;
  // negative counts count as 0.
  return (std::max(channels, 0) + 1) / 2 * 80;
}

WindowLayout windowLayout(int aoChannels, int aiChannels) {
  WindowLayout l{};
  l.aoHeight = groupHeight(aoChannels);
  l.aiTop = kAoTop + l.aoHeight;
  l.aiHeight = groupHeight(aiChannels);
  l.windowHeight = std::min(l.aiTop + l.aiHeight + kBottomMargin, kMaxWindowHeight);
  return l;
}

}  // namespace hvx::aiao
