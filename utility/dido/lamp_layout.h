// Where the DI / DO window puts its lamps and how tall its two groups grow.
//
// Each group box holds 128 lamps: lamp i stands for bit i mod 8 of the
// group i div 8 + 1 (the object's sub-index) and sits in row i div 16,
// column i mod 16, with a one-lamp gap after every four columns.
#ifndef HVX_UTILITY_DIDO_LAMP_LAYOUT_H
#define HVX_UTILITY_DIDO_LAMP_LAYOUT_H

#include <QPoint>

#include <cstdint>

namespace hvx::dido {

constexpr int kLampCount = 128;
constexpr int kGroupCount = 16;  // 8-bit groups, sub-indices 1..16
constexpr int kLampsPerGroup = 8;
constexpr int kLampSize = 25;
constexpr int kTimerCount = 8;  // each refreshes two input groups
constexpr int kDoTop = 80;      // Grp_DO's place in the window
constexpr int kGroupGap = 10;   // between Grp_DO and Grp_DI
constexpr int kBottomMargin = 45;

// Top-left corner of lamp i and of its "%02d" caption in the group box.
QPoint lampPosition(int i);
QPoint lampCaptionPosition(int i);

// The lamp under p (group box coordinates) among lamps 0 .. count - 1, the
// first whose 26 x 26 square (0..25 both ways) holds p; -1 when none does.
int lampAt(QPoint p, int count);

// Switching output lamp i of a group that holds groupValue: a silver lamp
// sets its bit and turns lime, a lime one clears it and turns silver.
struct LampSwitch {
  int group;  // sub-index, 1-based
  std::uint8_t value;
  bool lit;
};
LampSwitch switchLamp(int i, std::uint8_t groupValue, bool lit);

// Groups shown for a node's DoCount or DiCount: at most 16.
int shownGroups(int count);

// Height of a group box showing `groups` groups, two groups per lamp row:
// 56 for one row (and for none), 52 more for every further row.
int groupHeight(int groups);

struct WindowLayout {
  int doHeight;
  int diTop;  // 10 below Grp_DO
  int diHeight;
  int windowHeight;  // bottom of Grp_DI + 45
};
WindowLayout windowLayout(int doGroups, int diGroups);

}  // namespace hvx::dido

#endif
