// How long an analogue output slider takes to drag on the software board:
// every position the slider reports while dragged is one blocking
// HALVEX_WriteAO. Prints the library call's own time and the time of a drag
// over the slider's full width through the AI / AO window (offscreen), at
// 1000 K and at 125 K bps.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest/QTest>
#include <cstdio>
#include <memory>

#include "HALVEX.h"
#include "app/utility_windows.h"
#include "commissioning/board_operations.h"
#include "commissioning/node_operations.h"

using namespace hvx;

namespace {

constexpr int kBoard = 5;
constexpr int kNode = 2;  // analogue node of the default network: 2 outputs

double perWriteMs(int writes) {
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < writes; ++i) {
    if (HALVEX_WriteAO(kBoard, kNode, 1, static_cast<std::uint16_t>(i * 97)) != 0) return -1;
  }
  return clock.nsecsElapsed() / 1e6 / writes;
}

// Presses the handle at the left end and moves one pixel at a time to the
// right end, as a steady hand does; returns the elapsed ms and the writes.
std::pair<double, int> dragAcross(QSlider *bar) {
  bar->setValue(0);
  int writes = 0;
  const auto counter = QObject::connect(bar, &QSlider::valueChanged, [&] { ++writes; });
  const int y = bar->height() / 2;
  QElapsedTimer clock;
  clock.start();
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(4, y));
  for (int x = 5; x < bar->width(); ++x)
    QTest::mouseMove(bar, QPoint(x, y));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() - 1, y));
  const double ms = clock.nsecsElapsed() / 1e6;
  QObject::disconnect(counter);
  return {ms, writes};
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qunsetenv("TERNOX_CONFIG");  // the software board's default network
  QApplication app(argc, argv);
  auto table = std::make_unique<NetworkTable>();
  UtilityWindows w(*table);
  TSub_AIAO *aiao = w.aiao.get();
  QSlider *bar = aiao->findChild<QSlider *>(QStringLiteral("Bar_AO00"));

  std::printf("analogue output slider on the software board (node %d of board %d)\n", kNode,
              kBoard);
  for (int baudIndex : {7, 4}) {
    if (!BoardOperations(*w.commissioning).activate(kBoard, baudIndex) ||
        !NodeOperations(*w.commissioning).add(kBoard, kNode)) {
      std::fprintf(stderr, "board or node did not come up\n");
      return 1;
    }
    auto *boards = aiao->findChild<QComboBox *>(QStringLiteral("Combo_Board"));
    auto *show = aiao->findChild<QPushButton *>(QStringLiteral("BBtn_ShowAIAO"));
    if (boards == nullptr || show == nullptr) {
      std::fprintf(stderr, "the AI/AO window has no board choice or Show button\n");
      return 1;
    }
    boards->setCurrentIndex(boards->findText("Board 05"));
    aiao->OnComBoBoardClick();
    show->click();
    aiao->show();
    aiao->activateWindow();
    if (!QTest::qWaitForWindowActive(aiao)) return 1;

    const double call = perWriteMs(300);
    const auto [dragMs, writes] = dragAcross(bar);
    std::printf("%s bps:\n", baudIndex == 7 ? "1000 K" : "125 K");
    std::printf("  HALVEX_WriteAO, one call:                      %7.3f ms\n", call);
    std::printf(
        "  full-width drag (%d px, one move per pixel):   %7.1f ms, %d writes, "
        "final position %d\n",
        bar->width(), dragMs, writes, bar->value());
    std::printf("  every one of the 65536 positions (keyboard):   %7.1f s (estimated)\n",
                call * 65536 / 1000);
    BoardOperations(*w.commissioning).close(kBoard);
  }
  return 0;
}
