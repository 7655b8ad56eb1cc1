// The DI / DO window on the fake master library: Show, the lamps and their
// layout, switching an output by clicking its lamp, and the input refresh.
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

#include "dido/lamp.h"
#include "io_window_steps.h"
#include "utility_fixture.h"

using namespace hvx;

namespace {

class DidoWindowTest : public UtilityTest {
 protected:
  // Boards 5 and 2, board 5 on line with node 3 (and any further nodes).
  void startWithNode(const NodeScript &script) {
    start({5, 2});
    activate(5);
    scriptNode(5, 3, script);
    addNode(3);
    dido = w->dido.get();
  }
  void showNode(int board, int nodeId) {
    choose(dido, board, nodeId);
    press(dido, "BBtn_ShowDIDO");
  }
  Lamp *lamp(const char *side, int i) {
    return child<Lamp>(dido, QString::asprintf("Shape_%s%d", side, i));
  }
  std::vector<int> litLamps(const char *side) {
    std::vector<int> lit;
    for (int i = 0; i < 128; ++i) {
      if (lamp(side, i)->lit()) lit.push_back(i);
    }
    return lit;
  }
  int shownLamps(const char *side) {
    int shown = 0;
    for (int i = 0; i < 128; ++i)
      shown += lamp(side, i)->isHidden() ? 0 : 1;
    return shown;
  }
  QTimer *timer(int number) {
    return child<QTimer>(dido, QString::asprintf("Timer_DITimer%02d", number));
  }
  std::vector<std::int64_t> writes() {
    std::vector<std::int64_t> values;
    for (const auto &call : fake_halvex::callsTo("HALVEX_WriteDO")) {
      EXPECT_EQ(call.args[0], 5);
      EXPECT_EQ(call.args[1], 3);
      values.push_back(call.args[2] << 8 | call.args[3]);  // sub-index, value
    }
    return values;
  }

  TSub_DIDO *dido = nullptr;
};

}  // namespace

TEST_F(DidoWindowTest, ShowLightsTheSetBitsAndSizesTheGroupsToTheNode) {
  startWithNode({.name = "io", .doCount = 3, .diCount = 1});
  fake_halvex::setSdoRead(5, 3, 0x6200, 1, fake_halvex::sdoValue(0x6200, 1, 0x81));
  fake_halvex::setSdoRead(5, 3, 0x6200, 2, fake_halvex::sdoAbort(0x6200, 2, 0x06020000));
  fake_halvex::setSdoRead(5, 3, 0x6200, 3, fake_halvex::sdoValue(0x6200, 3, 0x04));
  fake_halvex::setDi(5, 3, 1, 0x42);

  // Board 2 has no node: Show warns and reads nothing.
  chooseBoard(dido, 2);
  press(dido, "BBtn_ShowDIDO");
  EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("No Node is selected")});
  EXPECT_EQ(fake_halvex::callCount("HALVEX_ReadDI"), 0u);
  recorder.messages.clear();

  showNode(5, 3);

  // Group 2's read was aborted: its lamps stay silver.
  EXPECT_EQ(litLamps("DO"), (std::vector<int>{0, 7, 18}));
  EXPECT_EQ(litLamps("DI"), (std::vector<int>{1, 6}));
  EXPECT_EQ(shownLamps("DO"), 24);
  EXPECT_EQ(shownLamps("DI"), 8);
  auto *grpDo = child<QGroupBox>(dido, QStringLiteral("Grp_DO"));
  auto *grpDi = child<QGroupBox>(dido, QStringLiteral("Grp_DI"));
  EXPECT_EQ(grpDo->height(), 108);
  EXPECT_EQ(grpDi->geometry(), QRect(8, 80 + 108 + 10, 513, 56));
  EXPECT_EQ(dido->height(), grpDi->y() + 56 + 45);

  // The lamps are round and painted lime or silver.
  const QImage on = lamp("DO", 0)->grab().toImage();
  EXPECT_EQ(on.pixelColor(12, 12), kLampLime);
  EXPECT_NE(on.pixelColor(0, 0), kLampLime);  // outside the circle
  EXPECT_EQ(lamp("DO", 1)->grab().toImage().pixelColor(12, 12), kLampSilver);

  // A node with 20 output groups and no inputs: 16 groups, no input lamp.
  scriptNode(5, 4, {.name = "big", .doCount = 20});
  addNode(4);
  showNode(5, 4);
  EXPECT_EQ(shownLamps("DO"), 128);
  EXPECT_EQ(shownLamps("DI"), 0);
  EXPECT_EQ(grpDo->height(), 56 + 52 * 7);
  EXPECT_EQ(grpDi->height(), 56);
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_SDOReadData").back().args[3], 16);
  EXPECT_TRUE(recorder.messages.empty()) << messageTexts().join('\n').toStdString();
}

TEST_F(DidoWindowTest, ClickingAnOutputLampSwitchesItsBit) {
  startWithNode({.name = "io", .doCount = 2});
  fake_halvex::setSdoRead(5, 3, 0x6200, 1, fake_halvex::sdoValue(0x6200, 1, 0x81));
  fake_halvex::setSdoRead(5, 3, 0x6200, 2, fake_halvex::sdoValue(0x6200, 2, 0x00));
  showNode(5, 3);
  dido->show();

  QTest::mouseClick(lamp("DO", 10), Qt::LeftButton, {}, QPoint(12, 12));
  EXPECT_TRUE(lamp("DO", 10)->lit());
  QTest::mouseClick(lamp("DO", 10), Qt::LeftButton, {}, QPoint(3, 20));
  EXPECT_FALSE(lamp("DO", 10)->lit());
  QTest::mouseClick(lamp("DO", 7), Qt::LeftButton, {}, QPoint(12, 12));  // keeps bit 0
  EXPECT_EQ(writes(), (std::vector<std::int64_t>{0x204, 0x200, 0x101}));

  // A refused write: the lamp and the stored group keep the old state.
  fake_halvex::clearCalls();
  fake_halvex::pushResult("HALVEX_WriteDO", 37);
  QTest::mouseClick(lamp("DO", 9), Qt::LeftButton, {}, QPoint(12, 12));
  EXPECT_FALSE(lamp("DO", 9)->lit());
  EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Send DO failure, error = 37")});
  EXPECT_EQ(recorder.messages[0].caption, QStringLiteral("Error"));
  QTest::mouseClick(lamp("DO", 11), Qt::LeftButton, {}, QPoint(12, 12));
  EXPECT_EQ(writes(), (std::vector<std::int64_t>{0x202, 0x208}));
  EXPECT_TRUE(lamp("DO", 11)->lit());
}

TEST_F(DidoWindowTest, RefreshTimersPollTwoInputGroupsEach) {
  startWithNode({.name = "io", .diCount = 3});
  fake_halvex::setDi(5, 3, 1, 0x01);
  showNode(5, 3);
  auto *period = child<QLineEdit>(dido, QStringLiteral("Edit_DIRefreshTime"));

  period->setText(QStringLiteral("200"));
  press(dido, "BBtn_SetDITime");
  for (int t = 1; t <= 8; ++t) {
    EXPECT_EQ(timer(t)->isActive(), t <= 2) << t;
    EXPECT_EQ(timer(t)->interval(), t <= 2 ? 200 : 0) << t;
  }

  // Timer 1: group 1 fails, so group 2 is not read on that tick; timer 2:
  // group 3 arrives, group 4 (the node has none) fails.
  fake_halvex::clearCalls();
  fake_halvex::setDiResult(5, 3, 1, 38);
  fake_halvex::setDi(5, 3, 2, 0xFF);
  fake_halvex::setDi(5, 3, 3, 0x10);
  fake_halvex::setDiResult(5, 3, 4, 38);
  QTRY_VERIFY_WITH_TIMEOUT(lamp("DI", 20)->lit(), 5000);
  QTRY_VERIFY_WITH_TIMEOUT(fake_halvex::callCount("HALVEX_ReadDI") >= 6, 5000);
  EXPECT_EQ(litLamps("DI"), (std::vector<int>{0, 20}));
  for (const auto &call : fake_halvex::callsTo("HALVEX_ReadDI"))
    EXPECT_NE(call.args[2], 2);

  period->setText(QStringLiteral("2x"));
  press(dido, "BBtn_SetDITime");
  EXPECT_EQ(recorder.applicationErrors,
            QStringList{QStringLiteral("'2x' is not a valid integer value")});
  EXPECT_TRUE(timer(1)->isActive());
  period->setText(QStringLiteral("0"));
  press(dido, "BBtn_SetDITime");
  for (int t = 1; t <= 8; ++t)
    EXPECT_FALSE(timer(t)->isActive()) << t;
}
