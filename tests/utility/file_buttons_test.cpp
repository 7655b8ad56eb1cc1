// The toolbar's file buttons: save the settings file, export the received
// messages, load a settings file, with the fake master library.
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include "mainwindow/hvx_utility.h"
#include "utility_fixture.h"

using namespace hvx;

namespace {

QByteArray readAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

struct FileButtons : UtilityTest {
  QTemporaryDir dir;
  QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
  void press(const char *button) {
    auto *b = main->findChild<QToolButton *>(QString::fromUtf8(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
};

TEST_F(FileButtons, SaveAndExportWriteTheNetworkUnderTheRuledName) {
  start({0});
  activate(0, 5);
  scriptNode(0, 5, {.name = "io", .rx = {0x205}, .tx = {0x185}});
  addNode(5);
  node(0, 5).SdoResponseList->add(
      QStringLiteral("0000001  1000  00  08 - 43 00 10 00 91 01 0F 00"));

  recorder.fileAnswers = {path("net.hvx.old"), path("log.TXT")};
  press("BBtn_Save");
  press("BBtn_SaveAllMessage");
  EXPECT_EQ(recorder.fileFilters, (QStringList{QStringLiteral("HVX Files (*.hvx)"),
                                               QStringLiteral("Text Files (*.txt)")}));
  const QByteArray settings = readAll(path("net.hvx"));
  EXPECT_TRUE(
      settings.startsWith("HVX Utility Setting Parameter.\n\n[Board: 00 Baudrate: 5]\n"
                          " [Node: 005, SDOCnt: 0000]\n  [RxPDO: 01]\n   [0x205:"))
      << settings.toStdString();
  EXPECT_TRUE(settings.endsWith("[END]"));
  const QByteArray exported = readAll(path("log.TXT.txt"));
  EXPECT_TRUE(
      exported.contains("Board[0].Node[5]:\n SDO Receive Message:\n"
                        "   0000001  1000  00  08 - 43 00 10 00 91 01 0F 00\n"))
      << exported.toStdString();
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('\n').toStdString();

  // Cancelled: nothing written, nothing said. A folder that does not exist:
  // "File save error!" for both.
  press("BBtn_Save");
  recorder.fileAnswers = {path("missing/net"), path("missing/log")};
  press("BBtn_Save");
  press("BBtn_SaveAllMessage");
  ASSERT_EQ(recorder.messages.size(), 2u);
  for (const auto &m : recorder.messages) {
    EXPECT_EQ(m.text, QStringLiteral("File save error!"));
    EXPECT_EQ(m.caption, QStringLiteral("Error"));
  }
}

TEST_F(FileButtons, LoadReplaysTheFileAndReportsWhatStopsIt) {
  start({0, 3});
  scriptNode(0, 5, {.name = "io", .rx = {0x205}, .tx = {0x185}});
  writeFile(path("good.hvx"),
            "HVX Utility Setting Parameter.\n\n[Board: 00 Baudrate: 7]\n"
            " [Node: 005, SDOCnt: 0001]\n  :R  1008  00  00 - XX :name\n[END]");
  writeFile(path("foo.hvx"), "[Board: 03 Baudrate: 2]\n [Foo]\n[Board: 03 Baudrate: 2]\n");
  writeFile(path("nan.hvx"), "[Board: 0G Baudrate: 2]\n");
  recorder.fileAnswers = {path("good.hvx"), path("none.hvx"), path("foo.hvx"), path("nan.hvx")};

  press("BBtn_Load");
  EXPECT_EQ(recorder.fileFilters, QStringList{QStringLiteral("HVX Files (*.hvx)")});
  ASSERT_EQ(table->board(0).Active, 1);
  EXPECT_EQ(table->board(0).BaudIndex, 7);
  ASSERT_EQ(node(0, 5).Present, 1);
  EXPECT_EQ(node(0, 5).SdoList->at(0), QStringLiteral("R  1008  00  00 - XX :name"));
  EXPECT_NE(nodeItem(0, 5), nullptr);
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('\n').toStdString();

  press("BBtn_Load");  // a file that is not there
  press("BBtn_Load");  // an unknown record after a board line: that board stays on line
  press("BBtn_Load");  // a number that does not convert
  EXPECT_EQ(recorder.texts(),
            (QStringList{QStringLiteral("File open error!"), QStringLiteral("File load error!")}));
  EXPECT_EQ(table->board(3).Active, 1);
  EXPECT_EQ(recorder.applicationErrors,
            QStringList{QStringLiteral("'0G' is not a valid integer value")});
}

}  // namespace
