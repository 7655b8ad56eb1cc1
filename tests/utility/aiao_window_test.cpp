// The AI / AO window on the fake master library: Show and the channel
// layout, the output value fields, the output sliders and the input refresh.
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>

#include "io_window_steps.h"
#include "utility_fixture.h"

using namespace hvx;

namespace {

class AiaoWindowTest : public UtilityTest {
 protected:
  // Boards 5 and 2, board 5 on line with node 3.
  void startWithNode(const NodeScript &script) {
    start({5, 2});
    activate(5);
    scriptNode(5, 3, script);
    addNode(3);
    aiao = w->aiao.get();
  }
  void showNode(int board, int nodeId) {
    choose(aiao, board, nodeId);
    press(aiao, "BBtn_ShowAIAO");
  }
  QSlider *slider(const char *side, int k) {
    return child<QSlider>(aiao, QString::asprintf("Bar_%s%02d", side, k));
  }
  QLineEdit *field(const char *side, int k) {
    return child<QLineEdit>(aiao, QString::asprintf("Edit_%s%02d", side, k));
  }
  QGroupBox *group(const char *name) { return child<QGroupBox>(aiao, QString::fromLatin1(name)); }
  QTimer *timer(int number) {
    return child<QTimer>(aiao, QString::asprintf("Timer_AITimer%02d", number));
  }
  // Values written to the output channel (sub-index).
  std::vector<std::int64_t> writes(int subIndex) {
    std::vector<std::int64_t> values;
    for (const auto &call : fake_halvex::callsTo("HALVEX_WriteAO")) {
      EXPECT_EQ(call.args[0], 5);
      EXPECT_EQ(call.args[1], 3);
      if (call.args[2] == subIndex) values.push_back(call.args[3]);
    }
    return values;
  }
  // Clicks the field (it takes the focus and its text becomes the restore
  // text) and types over its text.
  void typeInto(QLineEdit *edit, const QString &text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(edit->hasFocus());
    edit->selectAll();
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }

  TSub_AIAO *aiao = nullptr;
};

}  // namespace

TEST_F(AiaoWindowTest, ShowPlacesTheChannelsAndHidesTheOthers) {
  startWithNode({.name = "io", .aoCount = 3, .aiCount = 4});
  fake_halvex::setSdoRead(5, 3, 0x6411, 1, fake_halvex::sdoValue(0x6411, 1, 0xBEEF));
  fake_halvex::setSdoRead(5, 3, 0x6411, 2, fake_halvex::sdoAbort(0x6411, 2, 0x06020000));
  fake_halvex::setAi(5, 3, 4, 0x0123);
  fake_halvex::setAiResult(5, 3, 2, 38);
  activateWindow(aiao);
  slider("AO", 0)->setFocus();  // a slider with the focus is not written by Show
  showNode(5, 3);

  // Sub-index 2 aborted and 3 unanswered: they show 0.
  EXPECT_EQ(slider("AO", 0)->value(), 0xBEEF);
  EXPECT_EQ(field("AO", 0)->text(), QStringLiteral("BEEF"));
  EXPECT_EQ(field("AO", 1)->text(), QStringLiteral("0000"));
  EXPECT_EQ(field("AO", 2)->text(), QStringLiteral("0000"));
  EXPECT_EQ(slider("AI", 3)->value(), 0x0123);
  EXPECT_EQ(field("AI", 3)->text(), QStringLiteral("0123"));
  EXPECT_EQ(field("AI", 1)->text(), QStringLiteral("0000"));
  EXPECT_EQ(fake_halvex::callCount("HALVEX_WriteAO"), 0u);
  EXPECT_FALSE(slider("AO", 2)->isHidden());
  EXPECT_TRUE(slider("AO", 3)->isHidden());
  EXPECT_TRUE(field("AO", 3)->isHidden());
  EXPECT_FALSE(slider("AI", 3)->isHidden());
  EXPECT_TRUE(slider("AI", 4)->isHidden());
  EXPECT_EQ(group("Grp_AO")->geometry(), QRect(8, 80, 697, 160));
  EXPECT_EQ(group("Grp_AI")->geometry(), QRect(8, 240, 697, 160));
  EXPECT_EQ(aiao->height(), 400 + 45);

  // 40 inputs and no output: 32 inputs, the outputs of the last Show hidden,
  // the window no higher than 606.
  scriptNode(5, 4, {.name = "many", .aiCount = 40});
  addNode(4);
  showNode(5, 4);
  EXPECT_FALSE(slider("AI", 31)->isHidden());
  EXPECT_TRUE(slider("AO", 0)->isHidden());
  EXPECT_EQ(group("Grp_AO")->height(), 0);
  EXPECT_EQ(group("Grp_AI")->geometry(), QRect(8, 80, 697, 16 * 80));
  EXPECT_EQ(aiao->height(), 606);
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_ReadAI").back().args[2], 32);
}

TEST_F(AiaoWindowTest, ValueFieldsTakeHexDigitsAndWriteOnEnter) {
  startWithNode({.name = "io", .aoCount = 2});
  fake_halvex::setSdoRead(5, 3, 0x6411, 1, fake_halvex::sdoValue(0x6411, 1, 0x1234));
  activateWindow(aiao);
  showNode(5, 3);
  QLineEdit *edit = field("AO", 0);

  typeInto(edit, QStringLiteral("12G"));  // back to the text at the click
  EXPECT_EQ(edit->text(), QStringLiteral("1234"));
  EXPECT_EQ(edit->cursorPosition(), 4);

  typeInto(edit, QString());
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(edit->text(), QStringLiteral("0000"));
  EXPECT_EQ(slider("AO", 0)->value(), 0);

  typeInto(edit, QStringLiteral("7fff"));
  QTest::keyClick(edit, Qt::Key_Enter);
  EXPECT_EQ(writes(1), (std::vector<std::int64_t>{0, 0x7FFF}));
  EXPECT_EQ(slider("AO", 0)->value(), 32767);
  EXPECT_EQ(slider("AO", 0)->toolTip(), QStringLiteral("7fff"));
  QTest::keyClicks(edit, QStringLiteral("x"));  // the sent text is the restore text now
  EXPECT_EQ(edit->text(), QStringLiteral("7fff"));

  // A refused write leaves slider, hint and restore text as they were.
  fake_halvex::pushResult("HALVEX_WriteAO", 37);
  typeInto(edit, QStringLiteral("abcd"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Send AO failure, error = 37")});
  EXPECT_EQ(recorder.messages[0].caption, QStringLiteral("Error"));
  EXPECT_EQ(slider("AO", 0)->value(), 32767);
  EXPECT_EQ(slider("AO", 0)->toolTip(), QStringLiteral("7fff"));
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("-"));
  EXPECT_EQ(edit->text(), QStringLiteral("7fff"));  // the text at the last click
  EXPECT_TRUE(writes(2).empty());
}

TEST_F(AiaoWindowTest, MovingAnOutputSliderWritesEveryPositionItReports) {
  startWithNode({.name = "io", .aoCount = 2});
  activateWindow(aiao);
  showNode(5, 3);
  QSlider *bar = slider("AO", 1);

  bar->setFocus();
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_EQ(writes(2), (std::vector<std::int64_t>{1}));
  EXPECT_EQ(field("AO", 1)->text(), QStringLiteral("0001"));
  EXPECT_EQ(bar->toolTip(), QStringLiteral("1"));
  bar->setSliderPosition(32768);  // where a drag lets go
  EXPECT_EQ(writes(2).back(), 0x8000);
  EXPECT_EQ(field("AO", 1)->text(), QStringLiteral("8000"));
  EXPECT_EQ(bar->toolTip(), QStringLiteral("32768"));

  // A drag with the mouse from the left end: each position the slider
  // reports on the way is written, in order.
  bar->setValue(0);
  fake_halvex::clearCalls();
  QSignalSpy positions(bar, &QSlider::valueChanged);
  const int y = bar->height() / 2;
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(4, y));
  for (int x = 20; x < bar->width(); x += 40)
    QTest::mouseMove(bar, QPoint(x, y));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() - 1, y));
  ASSERT_GE(positions.size(), 5);
  std::vector<std::int64_t> reported;
  for (const QList<QVariant> &p : positions)
    reported.push_back(p[0].toInt());
  EXPECT_EQ(writes(2), reported);
  EXPECT_GT(bar->value(), 60000);
  EXPECT_TRUE(writes(1).empty());
}

TEST_F(AiaoWindowTest, RefreshTimersPollTwoInputChannelsEach) {
  startWithNode({.name = "io", .aiCount = 5});
  showNode(5, 3);
  auto *period = child<QLineEdit>(aiao, QStringLiteral("Edit_AIRefreshTime"));

  period->setText(QStringLiteral("100"));
  press(aiao, "BBtn_SetAITime");
  for (int t = 1; t <= 16; ++t) {
    EXPECT_EQ(timer(t)->isActive(), t <= 3) << t;
    EXPECT_EQ(timer(t)->interval(), t <= 3 ? 100 : 0) << t;
  }

  // Timer 3 reads sub-indices 5 and 6 (beyond the node's five); the failed
  // read of 6 changes nothing.
  fake_halvex::setAi(5, 3, 5, 0x5555);
  fake_halvex::setAi(5, 3, 6, 0x6666);
  fake_halvex::setAiResult(5, 3, 6, 38);
  fake_halvex::setAi(5, 3, 1, 0x1111);
  QTRY_COMPARE_WITH_TIMEOUT(field("AI", 4)->text(), QStringLiteral("5555"), 5000);
  QTRY_COMPARE_WITH_TIMEOUT(slider("AI", 0)->value(), 0x1111, 5000);
  EXPECT_EQ(field("AI", 5)->text(), QString());
  EXPECT_EQ(slider("AI", 5)->value(), 0);

  period->setText(QStringLiteral("0"));
  press(aiao, "BBtn_SetAITime");
  for (int t = 1; t <= 16; ++t)
    EXPECT_FALSE(timer(t)->isActive()) << t;
}
