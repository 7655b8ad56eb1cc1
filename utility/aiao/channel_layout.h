// Where the AI / AO window puts its channels and how tall its groups grow.
//
// Each group box holds 32 channels, two per row: channel k sits in column
// k mod 2 and row k div 2 and stands for sub-index k + 1 of its object.
#ifndef HVX_UTILITY_AIAO_CHANNEL_LAYOUT_H
#define HVX_UTILITY_AIAO_CHANNEL_LAYOUT_H

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>

namespace hvx::aiao {

constexpr int kChannelCount = 32;
constexpr int kTimerCount = 16;  // each refreshes two input channels
constexpr int kScaleCount = 9;   // captions under a slider, 0000 .. FFFF
constexpr int kSliderMaximum = 0xFFFF;
constexpr int kTickInterval = 8192;
constexpr int kAoTop = 80;  // Grp_AO's place in the window
constexpr int kBottomMargin = 45;
constexpr int kMaxWindowHeight = 606;

struct ChannelGeometry {
  QRect slider;
  QRect value;
  QPoint caption;
  std::array<QPoint, kScaleCount> scale;
};
// Places of channel k's controls in its group box.
ChannelGeometry channelGeometry(int k);

// Scale caption j: "0000", then the last value of each 8192 step ("1FFF" ..
// "FFFF").
QString scaleCaption(int j);

// Channels shown for a node's AoCount or AiCount: at most 32.
int shownChannels(int count);

// Height of a group box showing `channels` channels: 80 per row of two.
int groupHeight(int channels);

struct WindowLayout {
  int aoHeight;
  int aiTop;  // directly below Grp_AO
  int aiHeight;
  int windowHeight;  // bottom of Grp_AI + 45, at most 606
};
WindowLayout windowLayout(int aoChannels, int aiChannels);

}  // namespace hvx::aiao

#endif
