// End to end: the DI / DO and AI / AO windows on the real master library and
// the software board's default network (board 5: node 1 digital with two
// input and two output groups, node 2 analogue with four inputs and two
// outputs; their inputs change every 500 and 700 ms). Also saves screenshots
// of both windows showing those nodes.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QSlider>
#include <QtTest/QTest>
#include <array>
#include <functional>
#include <memory>

#include "HALVEX.h"
#include "app/hvx_application.h"
#include "app/utility_windows.h"
#include "commissioning/board_operations.h"
#include "commissioning/node_operations.h"
#include "dialogs/dialogs.h"
#include "dido/lamp.h"
#include "e2e_support.h"
#include "find_widget.h"
#include "io_window_steps.h"

using namespace hvx;

namespace {

constexpr int kBoard = 5;
constexpr int kDigital = 1;
constexpr int kAnalogue = 2;

// The slave's input groups 1 and 2 as the library reads them now.
std::array<std::uint8_t, 2> slaveInputs() {
  std::array<std::uint8_t, 2> groups{};
  for (std::uint8_t g = 1; g <= 2; ++g)
    EXPECT_EQ(HALVEX_ReadDI(kBoard, kDigital, g, &groups[g - 1]), 0);
  return groups;
}

std::uint32_t sdoValue(std::uint8_t node, std::uint16_t index, std::uint8_t sub) {
  std::array<std::uint8_t, HALVEX_MAX_REPLY> reply{};
  std::uint16_t length = 0;
  EXPECT_EQ(HALVEX_SDOReadData(kBoard, node, index, sub, &length, reply.data()), 0);
  EXPECT_NE(reply[0], 0x80);
  return reply[4] | reply[5] << 8;
}

std::uint16_t slaveAnalogueInput(std::uint8_t sub) {
  std::uint16_t value = 0;
  EXPECT_EQ(HALVEX_ReadAI(kBoard, kAnalogue, sub, &value), 0);
  return value;
}

void save(QWidget *window, const char *name) {
  window->show();
  QTest::qWait(20);
  QDir().mkpath(QStringLiteral(HVX_SCREENSHOT_DIR));
  const QString path = QStringLiteral(HVX_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
  EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
}

class IoWindowsOnTheSoftwareBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = setDialogs(&dialogs_);
    table_ = std::make_unique<NetworkTable>();
    w_ = std::make_unique<UtilityWindows>(*table_);
    ASSERT_TRUE(BoardOperations(*w_->commissioning).activate(kBoard, 7));  // 1000 K bps
    for (int id : {kDigital, kAnalogue})
      ASSERT_TRUE(NodeOperations(*w_->commissioning).add(kBoard, id));
    ASSERT_TRUE(dialogs_.shown.isEmpty()) << dialogs_.shown.join('\n').toStdString();
  }
  void TearDown() override {
    EXPECT_TRUE(dialogs_.shown.isEmpty()) << dialogs_.shown.join('\n').toStdString();
    BoardOperations(*w_->commissioning).close(kBoard);
    w_.reset();
    table_.reset();
    setDialogs(previous_);
  }

  // The lamps of input groups 1 and 2 as bits.
  std::array<std::uint8_t, 2> inputLamps() {
    std::array<std::uint8_t, 2> groups{};
    for (int i = 0; i < 16; ++i) {
      if (child<Lamp>(w_->dido.get(), QString::asprintf("Shape_DI%d", i))->lit())
        groups[i / 8] |= static_cast<std::uint8_t>(1 << (i % 8));
    }
    return groups;
  }
  // The input lamps equal the slave's inputs, read just before and after.
  bool inputLampsFollowTheSlave() {
    const auto before = slaveInputs();
    const auto lamps = inputLamps();
    return before == slaveInputs() && lamps == before;
  }

  NoDialogs dialogs_;
  Dialogs *previous_ = nullptr;
  std::unique_ptr<NetworkTable> table_;
  std::unique_ptr<UtilityWindows> w_;
};

}  // namespace

TEST_F(IoWindowsOnTheSoftwareBoard, LampsShowAndSwitchTheDigitalNodesIo) {
  TSub_DIDO *dido = w_->dido.get();
  choose(dido, kBoard, kDigital);
  // Show until the inputs did not step while it read them.
  bool shown = false;
  for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
    const auto before = slaveInputs();
    press(dido, "BBtn_ShowDIDO");
    shown = before == slaveInputs() && inputLamps() == before;
  }
  ASSERT_TRUE(shown);
  EXPECT_FALSE(child<Lamp>(dido, QStringLiteral("Shape_DO15"))->isHidden());
  EXPECT_TRUE(child<Lamp>(dido, QStringLiteral("Shape_DO16"))->isHidden());

  // Lamp 11 is bit 3 of output group 2.
  Lamp *lamp = child<Lamp>(dido, QStringLiteral("Shape_DO11"));
  const std::uint32_t before = sdoValue(kDigital, 0x6200, 2);
  EXPECT_EQ(lamp->lit(), (before & 0x08) != 0);
  dido->show();
  QTest::mouseClick(lamp, Qt::LeftButton, {}, QPoint(12, 12));
  EXPECT_EQ(sdoValue(kDigital, 0x6200, 2), before ^ 0x08);
  EXPECT_EQ(lamp->lit(), (before & 0x08) == 0);

  // The refresh timer follows the walking input bits.
  const auto atShow = inputLamps();
  child<QLineEdit>(dido, QStringLiteral("Edit_DIRefreshTime"))->setText(QStringLiteral("100"));
  press(dido, "BBtn_SetDITime");
  EXPECT_TRUE(waitFor([&] { return inputLamps() != atShow && inputLampsFollowTheSlave(); }, 10));
  save(dido, "io_dido_digital_node.png");
}

TEST_F(IoWindowsOnTheSoftwareBoard, SlidersSetAndFollowTheAnalogueNodesIo) {
  TSub_AIAO *aiao = w_->aiao.get();
  activateWindow(aiao);
  choose(aiao, kBoard, kAnalogue);
  press(aiao, "BBtn_ShowAIAO");
  EXPECT_FALSE(child<QSlider>(aiao, QStringLiteral("Bar_AO01"))->isHidden());
  EXPECT_TRUE(child<QSlider>(aiao, QStringLiteral("Bar_AO02"))->isHidden());
  EXPECT_FALSE(child<QSlider>(aiao, QStringLiteral("Bar_AI03"))->isHidden());

  // An output set by Enter is what the slave's 0x6411 holds.
  QLineEdit *field = child<QLineEdit>(aiao, QStringLiteral("Edit_AO01"));
  QTest::mouseClick(field, Qt::LeftButton);
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("1a2b"));
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(sdoValue(kAnalogue, 0x6411, 2), 0x1A2Bu);
  EXPECT_EQ(child<QSlider>(aiao, QStringLiteral("Bar_AO01"))->value(), 0x1A2B);

  // The input sliders follow the slave's ramps.
  QSlider *input = child<QSlider>(aiao, QStringLiteral("Bar_AI00"));
  const int atShow = input->value();
  child<QLineEdit>(aiao, QStringLiteral("Edit_AIRefreshTime"))->setText(QStringLiteral("100"));
  press(aiao, "BBtn_SetAITime");
  EXPECT_TRUE(waitFor(
      [&] {
        const std::uint16_t before = slaveAnalogueInput(1);
        const int shown = input->value();
        return shown != atShow && shown == before && slaveAnalogueInput(1) == before;
      },
      10));
  save(aiao, "io_aiao_analogue_node.png");
}

int main(int argc, char **argv) {
  qunsetenv("TERNOX_CONFIG");  // the built-in default network
  return runE2eTests(argc, argv);
}
