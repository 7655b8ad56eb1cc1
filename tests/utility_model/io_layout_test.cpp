// The I/O windows' arithmetic: lamp and channel places, group and window
// heights, the lamp hit test, the hex value fields and the refresh timers.
// (The fields' numbers are read by the range check: field_range_test.cpp.)
#include <gtest/gtest.h>

#include <QTimer>
#include <memory>
#include <vector>

#include "aiao/channel_layout.h"
#include "aiao/hex_field.h"
#include "common/refresh_timers.h"
#include "dido/lamp_layout.h"

using namespace hvx;

// Lamps step 26 pixels across and 50 down, with one lamp's place left free after every fourth:
// lamp 4 sits at 8 + 5*26 = 138, lamp 15 at 8 + 18*26 = 476, and lamp 127, in row 7, at y 12 +
// 7*50 = 362.
TEST(LampLayout, LampsInRowsOfSixteenWithAGapAfterEveryFour) {
  EXPECT_EQ(dido::lampPosition(0), QPoint(8, 12));
  EXPECT_EQ(dido::lampPosition(3), QPoint(86, 12));
  EXPECT_EQ(dido::lampPosition(4), QPoint(138, 12));  // one lamp left out
  EXPECT_EQ(dido::lampPosition(15), QPoint(476, 12));
  EXPECT_EQ(dido::lampPosition(16), QPoint(8, 62));
  EXPECT_EQ(dido::lampPosition(127), QPoint(476, 362));
  EXPECT_EQ(dido::lampCaptionPosition(0), QPoint(12, 38));
  EXPECT_EQ(dido::lampCaptionPosition(20), QPoint(142, 88));
}

TEST(LampLayout, HitTestFindsTheLampUnderThePointAmongTheShownOnes) {
  struct Case {
    QPoint p;
    int count;
    int lamp;
  };
  // A lamp covers the square from its place to 25 pixels on; x 112 = 8 + 4*26 is the gap slot, x
  // 190 = 8 + 7*26 is slot 7, which is lamp 6, and lamps at or beyond count are never hit.
  const Case cases[] = {
      {{8, 12}, 8, 0},        {{33, 37}, 8, 0},    // both corners of the 0..25 square
      {{7, 12}, 8, -1},       {{8, 38}, 8, -1},    // just outside
      {{60, 62}, 24, 18},     {{112, 20}, 8, -1},  // in the gap after lamp 3
      {{190, 20}, 8, 6},      {{8, 62}, 16, -1},   // lamp 16 is not among the first 16
      {{476, 362}, 128, 127},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(dido::lampAt(c.p, c.count), c.lamp) << c.p.x() << "," << c.p.y();
  }
}

TEST(LampLayout, SwitchingALampFlipsItsBitInItsGroup) {
  // The values fit groups of eight lamps numbered from one: lamp 10 is bit 2 of group 2 and lamp
  // 127 is bit 7 of group 16; the third argument tells whether the lamp was lit, and the result
  // flips it.
  const dido::LampSwitch on = dido::switchLamp(10, 0x00, false);
  EXPECT_EQ(on.group, 2);
  EXPECT_EQ(on.value, 0x04);
  EXPECT_TRUE(on.lit);
  const dido::LampSwitch off = dido::switchLamp(10, 0x04, true);
  EXPECT_EQ(off.value, 0x00);
  EXPECT_FALSE(off.lit);
  // The other bits of the group stay as stored.
  EXPECT_EQ(dido::switchLamp(127, 0x0F, false).value, 0x8F);
  EXPECT_EQ(dido::switchLamp(127, 0x0F, false).group, 16);
  EXPECT_EQ(dido::switchLamp(0, 0xFF, true).value, 0xFE);
}

TEST(LampLayout, GroupHeightsAndWindowFollowTheShownGroups) {
  // Two groups fill a row of sixteen lamps, so the height is 56 for one row and grows by 52 per
  // row: 16 groups, 8 rows, give 56 + 7*52 = 420; zero groups still take one row.
  const std::vector<std::pair<int, int>> heights = {{0, 56},  {1, 56},  {2, 56},  {3, 108},
                                                    {4, 108}, {5, 160}, {16, 420}};
  for (auto [groups, height] : heights)
    EXPECT_EQ(dido::groupHeight(groups), height) << groups;
  EXPECT_EQ(dido::shownGroups(20), 16);
  EXPECT_EQ(dido::shownGroups(3), 3);

  // The DO part starts at 80, the DI part starts 10 below its end, and the window adds 45 under
  // the DI part.
  const dido::WindowLayout l = dido::windowLayout(3, 1);
  EXPECT_EQ(l.doHeight, 108);
  EXPECT_EQ(l.diTop, 80 + 108 + 10);
  EXPECT_EQ(l.diHeight, 56);
  EXPECT_EQ(l.windowHeight, 198 + 56 + 45);
}

TEST(ChannelLayout, ChannelsInTwoColumnsWithTheirScale) {
  // Channel 3 lies in the second column of the second row: 344 pixels right of and 72 below
  // channel 0.
  const aiao::ChannelGeometry first = aiao::channelGeometry(0);
  EXPECT_EQ(first.slider, QRect(8, 32, 329, 30));
  EXPECT_EQ(first.value, QRect(144, 12, 57, 21));
  EXPECT_EQ(first.caption, QPoint(19, 15));
  EXPECT_EQ(first.scale[0], QPoint(6, 60));
  EXPECT_EQ(first.scale[8], QPoint(310, 60));
  const aiao::ChannelGeometry g = aiao::channelGeometry(3);
  EXPECT_EQ(g.slider, QRect(352, 104, 329, 30));
  EXPECT_EQ(g.value, QRect(488, 84, 57, 21));
  EXPECT_EQ(g.scale[1], QPoint(388, 132));

  QStringList scale;
  // Nine captions spaced 0x2000 apart, each one less than its multiple except the first, from 0000
  // to FFFF.
  for (int j = 0; j < aiao::kScaleCount; ++j)
    scale << aiao::scaleCaption(j);
  EXPECT_EQ(scale.join(' '), QStringLiteral("0000 1FFF 3FFF 5FFF 7FFF 9FFF BFFF DFFF FFFF"));
}

TEST(ChannelLayout, GroupHeightsAndTheWindowLimit) {
  // Two channels share a row of 80 pixels, so 3 or 4 channels take two rows, 160.
  const aiao::WindowLayout l = aiao::windowLayout(3, 4);
  EXPECT_EQ(l.aoHeight, 160);
  EXPECT_EQ(l.aiTop, 80 + 160);
  EXPECT_EQ(l.aiHeight, 160);
  EXPECT_EQ(l.windowHeight, 240 + 160 + 45);

  const aiao::WindowLayout none = aiao::windowLayout(0, 0);
  EXPECT_EQ(none.aoHeight, 0);
  EXPECT_EQ(none.aiTop, 80);
  EXPECT_EQ(none.windowHeight, 125);

  // With 32 shown input channels the input part is 1280 pixels high, but the window height stops
  // at 606.
  EXPECT_EQ(aiao::shownChannels(40), 32);
  EXPECT_EQ(aiao::windowLayout(0, aiao::shownChannels(40)).aiHeight, 16 * 80);
  EXPECT_EQ(aiao::windowLayout(0, aiao::shownChannels(40)).windowHeight, 606);
  EXPECT_EQ(aiao::windowLayout(2, 4).windowHeight, 80 + 80 + 160 + 45);
}

TEST(HexField, WrongCharactersReturnTheFieldToItsRestoreText) {
  struct Case {
    const char *typed;
    const char *restore;
    const char *shown;
  };
  // Text made only of hex digits is kept; otherwise the restore text is shown if it is hex itself,
  // and an empty field if not.
  const Case cases[] = {
      {"12", "", "12"},        {"aF09", "1", "aF09"}, {"", "77", ""},
      {"12G", "12", "12"},     {"12G", "", ""},       {"-1", "0000", "0000"},
      {"1 2", "7fff", "7fff"}, {"x", "zz", ""},  // a restore text that is no hex is not used
  };
  for (const Case &c : cases) {
    EXPECT_EQ(aiao::filteredHexText(QString::fromLatin1(c.typed), QString::fromLatin1(c.restore)),
              QString::fromLatin1(c.shown))
        << c.typed;
  }
}

TEST(HexField, ValuesAreShownAsFourUpperCaseDigits) {
  EXPECT_EQ(aiao::fourHexDigits(0x7FFF), QStringLiteral("7FFF"));
  EXPECT_EQ(aiao::fourHexDigits(0xa), QStringLiteral("000A"));
}

TEST(RefreshTimers, PeriodStartsOneTimerPerTwoInputsAndZeroStopsAll) {
  // One timer serves two inputs, rounding up: 3 inputs need 2 timers and 5 need 3.
  EXPECT_EQ(refreshTimersFor(0), 0);
  EXPECT_EQ(refreshTimersFor(3), 2);
  EXPECT_EQ(refreshTimersFor(5), 3);
  EXPECT_EQ(refreshTimersFor(32), 16);
  std::vector<std::unique_ptr<QTimer>> owned;
  QList<QTimer *> timers;
  for (int t = 0; t < 8; ++t) {
    owned.push_back(std::make_unique<QTimer>());
    timers << owned.back().get();
  }
  // Only the first two timers start, at 200 ms; the rest keep the default interval 0 and stay
  // stopped, and a period of 0 then stops all of them.
  setRefreshTimers(timers, 2, 200);
  for (int t = 0; t < 8; ++t) {
    EXPECT_EQ(timers[t]->isActive(), t < 2) << t;
    EXPECT_EQ(timers[t]->interval(), t < 2 ? 200 : 0) << t;
  }
  setRefreshTimers(timers, 2, 0);
  for (QTimer *timer : timers)
    EXPECT_FALSE(timer->isActive());
}
