// End to end: the SDO page on the real master library and the software
// board. The board's bus is served as a socketcand endpoint so the test sees
// what the slave sends once its heartbeat is switched on.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <chrono>

#include "app/hvx_application.h"
#include "app/utility_windows.h"
#include "common/list_selection.h"
#include "dialogs/dialogs.h"
#include "e2e_support.h"
#include "find_widget.h"
#include "free_port.h"
#include "mainwindow/network_tree.h"
#include "panels/pag_pdosdo.h"
#include "tcp_test_client.h"

using namespace hvx;
using hvx::can::test::TcpTestClient;

namespace {

constexpr char kDeviceName[] = "HVX SDO Node";
std::uint16_t busPort = 0;

// Heartbeat frames of node 1 ("< frame 701 ..."), counted until `wanted`
// arrived or the time is up.
int heartbeats(TcpTestClient &bus, int wanted, std::chrono::milliseconds within) {
  const auto end = std::chrono::steady_clock::now() + within;
  int seen = 0;
  while (seen < wanted) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    const std::string element = bus.next(left);
    if (element.empty()) break;
    if (element.rfind("< frame 701 ", 0) == 0) ++seen;
  }
  return seen;
}

}  // namespace

TEST(SdoPageOnTheSoftwareBoard, ReadWriteHeartbeatAndAbort) {
  NoDialogs dialogs;
  setDialogs(&dialogs);
  auto table = std::make_unique<NetworkTable>();
  {
    UtilityWindows w(*table);
    bringOnline(w, 5);
    ASSERT_EQ(table->board(5).Active, 1) << dialogs.shown.join('\n').toStdString();
    addNode(w, 1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w.main->tree()->itemOf(TreeTarget::nodeItem(5, 1)); }, 5000));
    w.main->tree()->selectItem(w.main->tree()->itemOf(TreeTarget::nodeItem(5, 1)));
    w.main->OnTreeClick();
    w.main->show();

    auto edit = [&](const char *name) {
      return w.main->findChild<QLineEdit *>(QString::fromLatin1(name));
    };
    auto send = [&](const QString &index, const QString &len, const QString &data,
                    const QString &description) {
      edit("Edit_Index")->setText(index);
      edit("Edit_SubIndex")->setText(QString());
      edit("Edit_SDOLen")->setText(len);
      edit("Edit_SDOData")->setText(data);
      edit("Edit_SDODescribe")->setText(description);
      QTest::mouseClick(w.main->findChild<QPushButton *>(QStringLiteral("BBtn_SDOAdd")),
                        Qt::LeftButton);
      QTest::mouseClick(w.main->findChild<QPushButton *>(QStringLiteral("BBtn_SDOSend")),
                        Qt::LeftButton);
      return table->node(5, 1).SdoResponseList->lines().last();
    };

    // The device name comes back segmented: its bytes from byte 0 on.
    QString nameBytes;
    for (const char c : std::string(kDeviceName))
      nameBytes += QString::asprintf(" %02X", static_cast<unsigned char>(c));
    EXPECT_EQ(
        send("1008", "", "", "name"),
        QString::asprintf("0000001  1008  00  %02X -", static_cast<int>(sizeof kDeviceName - 1)) +
            nameBytes);

    TcpTestClient bus(busPort);
    ASSERT_TRUE(bus.connected());
    ASSERT_TRUE(bus.enterRawMode());
    EXPECT_EQ(heartbeats(bus, 1, std::chrono::milliseconds(1500)), 0);  // none yet

    // 0x1017 = 1000 ms: the slave confirms and starts its heartbeat.
    EXPECT_EQ(send("1017", "2", "E8 03", "heartbeat"),
              "0000002  1017  00  08 - 60 17 10 00 00 00 00 00");
    EXPECT_EQ(heartbeats(bus, 2, std::chrono::seconds(5)), 2);
    EXPECT_EQ(send("1017", "", "", "heartbeat"), "0000003  1017  00  08 - 4B 17 10 00 E8 03 00 00");

    // An object the slave does not have: abort 0x06020000 in bytes 4-7.
    EXPECT_EQ(send("2FFF", "", "", "missing"), "0000004  2FFF  00  08 - 80 FF 2F 00 00 00 02 06");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();

#ifdef HVX_SCREENSHOT_DIR
    flushLines(w.main.get());
    QDir().mkpath(QStringLiteral(HVX_SCREENSHOT_DIR));
    EXPECT_TRUE(
        w.main->grab().save(QStringLiteral(HVX_SCREENSHOT_DIR "/sdo_page_software_board.png")));
#endif
    send("1017", "2", "00 00", "heartbeat off");
  }
  setDialogs(nullptr);
}

int main(int argc, char **argv) {
  // One board with one slave, its bus served on a free loopback port.
  QTemporaryDir dir;
  busPort = hvx::testing::freePort();
  const QString config = dir.filePath(QStringLiteral("sdo.conf"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 2;
  file.write(QStringLiteral("board 5\n  port virtual\n  timing real\n  socketcand 127.0.0.1:%1\n"
                            "  node 1\n    kind digital\n    name %2\n    di 1\n    do 1\n")
                 .arg(busPort)
                 .arg(QString::fromLatin1(kDeviceName))
                 .toUtf8());
  file.close();
  qputenv("TERNOX_CONFIG", config.toUtf8());
  return runE2eTests(argc, argv);
}
