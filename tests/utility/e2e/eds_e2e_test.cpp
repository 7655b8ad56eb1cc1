// End to end: device descriptions on the real master library and the
// software board's default network. The node finds its description by its
// identity; the SDO page names the typed entry, completes an index from a
// name, and draws each response's meaning beside the line, which stays as
// it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "app/hvx_application.h"
#include "app/utility_windows.h"
#include "commissioning/commissioning.h"
#include "common/list_selection.h"
#include "common/text_view.h"
#include "e2e_support.h"
#include "eds/description_library.h"
#include "find_widget.h"
#include "mainwindow/network_tree.h"
#include "model/text_list.h"
#include "model/text_list_model.h"
#include "panels/pag_pdosdo.h"
#include "panels/sdo_descriptions.h"

using namespace hvx;

namespace {

// openFileName returns whatever the test last put in nextFile, so the assign action reads a chosen
// file without a file dialog; everything else behaves as NoDialogs.
class ScriptedDialogs : public NoDialogs {
 public:
  QString openFileName(QWidget *, const QString &) override { return nextFile; }
  QString nextFile;
};

// Path fixed at compile time from the source directory.
const QString kSample = QStringLiteral(HVX_SOURCE_DIR "/tests/eds/data/every_section.eds");

}  // namespace

// Brings board 5 online with node 3, opens its SDO page, checks names and decoded responses from
// the description found by identity, then assigns descriptions by hand.
TEST(DeviceDescriptionsOnTheSoftwareBoard, FoundByIdentityNamedAndDecoded) {
  ScriptedDialogs dialogs;
  setDialogs(&dialogs);
  auto table = std::make_unique<NetworkTable>();
  {
    UtilityWindows w(*table);
    bringOnline(w, 5);
    ASSERT_EQ(table->board(5).Active, 1) << dialogs.shown.join('\n').toStdString();
    addNode(w, 3);
    NetworkTree *tree = w.main->tree();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->itemOf(TreeTarget::nodeItem(5, 3)); }, 5000));
    // Selecting the item and then calling OnTreeClick opens the node's page; the SDO groups are
    // looked up only after that.
    tree->selectItem(tree->itemOf(TreeTarget::nodeItem(5, 3)));
    w.main->OnTreeClick();
    w.main->show();

    auto *rx = w.main->findChild<Grp_RxSDO *>();
    auto *tx = w.main->findChild<Grp_TxSDO *>();
    ASSERT_TRUE(rx && tx);
    auto *meanings = child<SdoLineMeanings>(tx, "List_SdoResponse_Meanings");
    QLineEdit *name = child<QLineEdit>(rx, "Edit_SDOName");
    // Fills the request fields with subindex 00 and clicks Send; empty length and data make a
    // read. Returns the node's last stored line and the meaning drawn for the table's last row.
    auto send = [&](const QString &index, const QString &len, const QString &data) {
      child<QLineEdit>(rx, "Edit_Index")->setText(index);
      child<QLineEdit>(rx, "Edit_SubIndex")->setText(QStringLiteral("00"));
      child<QLineEdit>(rx, "Edit_SDOLen")->setText(len);
      child<QLineEdit>(rx, "Edit_SDOData")->setText(data);
      QTest::mouseClick(child<QPushButton>(rx, "BBtn_SDOSend"), Qt::LeftButton);
      flushLines(w.main.get());
      // Row index of the newest line: rowCount 3 gives 2.
      const int last = lineModel(child<QTableView>(tx, "List_SdoResponse"))->rowCount() - 1;
      return std::make_pair(table->node(5, 3).SdoResponseList->lines().last(),
                            meanings->textFor(last));
    };

    // Typing the index reads the identity: the default network's mixed device.
    child<QLineEdit>(rx, "Edit_Index")->setText(QStringLiteral("1008"));
    child<QLineEdit>(rx, "Edit_SubIndex")->setText(QStringLiteral("00"));
    // The name and type appear from typing index and subindex alone, before anything is sent.
    EXPECT_EQ(name->text(), QStringLiteral("Manufacturer device name"));
    EXPECT_EQ(child<QLabel>(rx, "Lbl_SDOType")->text(), QStringLiteral("VISIBLE_STRING ro"));

    // The stored line is the plain response; its meaning is drawn beside it.
    const auto [deviceName, deviceMeaning] = send(QStringLiteral("1008"), QString(), QString());
    // 0D is 13, the number of data bytes that follow; the stored line keeps them raw, and only the
    // meaning column shows them as text.
    EXPECT_EQ(deviceName,
              QStringLiteral("0000001  1008  00  0D - 48 56 58 20 4D 69 78 65 64 20 49 2F 4F"));
    EXPECT_EQ(deviceMeaning, QStringLiteral("VISIBLE_STRING \"HVX Mixed I/O\""));
    // Row 0 gives the entry name, not a decoded value.
    EXPECT_EQ(meanings->textFor(0), QStringLiteral("Manufacturer device name"));

    // A name picked fills Index and SubIndex.
    name->setFocus();
    name->setText(QStringLiteral("producer heartbeat time"));
    // Return commits the typed name and fills index and subindex from the description.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(rx, "Edit_Index")->text(), QStringLiteral("1017"));
    EXPECT_EQ(child<QLineEdit>(rx, "Edit_SubIndex")->text(), QStringLiteral("00"));
    // Focus leaves the name field before the following sends fill the fields.
    child<QLineEdit>(rx, "Edit_Index")->setFocus();

    // A two-byte write is answered with command byte 0x60, shown as written; the read back answers
    // 0x4B with E8 03, which is little-endian 0x03E8, 1000.
    EXPECT_EQ(send(QStringLiteral("1017"), QStringLiteral("02"), QStringLiteral("E8 03")),
              std::make_pair(QStringLiteral("0000002  1017  00  08 - 60 17 10 00 00 00 00 00"),
                             QStringLiteral("written")));
    EXPECT_EQ(send(QStringLiteral("1017"), QString(), QString()),
              std::make_pair(QStringLiteral("0000003  1017  00  08 - 4B 17 10 00 E8 03 00 00"),
                             QStringLiteral("UNSIGNED16 1000 (0x03E8)")));
    // An index the node lacks comes back as an abort, decoded with its code and text.
    EXPECT_EQ(send(QStringLiteral("2FFF"), QString(), QString()).second,
              QStringLiteral("abort 0x06020000: Object does not exist in the object dictionary"));
    // Writes 0 back so heartbeat time 1000 does not stay set on the node.
    send(QStringLiteral("1017"), QStringLiteral("02"), QStringLiteral("00 00"));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();

#ifdef HVX_SCREENSHOT_DIR
    // Screenshots are taken only when the build defines a screenshot folder.
    QDir().mkpath(QStringLiteral(HVX_SCREENSHOT_DIR));
    EXPECT_TRUE(w.main->grab().save(QStringLiteral(HVX_SCREENSHOT_DIR "/sdo_page_eds.png")));
    // Scrolled to the right: the meanings beside the lines.
    child<QTableView>(tx, "List_SdoResponse")->scrollToTop();
    child<QTableView>(tx, "List_SdoResponse")
        ->horizontalScrollBar()
        ->setValue(child<QTableView>(tx, "List_SdoResponse")->horizontalScrollBar()->maximum() / 2);
    EXPECT_TRUE(
        w.main->grab().save(QStringLiteral(HVX_SCREENSHOT_DIR "/sdo_page_eds_meanings.png")));
#endif

    // Assigned by hand from the node's context menu: the file's own names.
    auto *assign = w.main->findChild<QAction *>(QStringLiteral("Act_AssignDescription"));
    ASSERT_NE(assign, nullptr);
    // The temporary folder and its junk file are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("junk.eds"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a description\n");
    file.close();
    dialogs.nextFile = junk;
    assign->trigger();
    // The unreadable file gives exactly one warning, naming the offending line.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0],
              QStringLiteral("Warning: The device description was not read:\nline 1: 'not a "
                             "description' is neither a [section] nor a key=value line"));
    dialogs.nextFile = kSample;
    assign->trigger();
    child<QLineEdit>(rx, "Edit_Index")->setText(QStringLiteral("1008"));
    // After the sample is assigned its own names apply: the same entry now reads const instead of
    // ro.
    EXPECT_EQ(child<QLabel>(rx, "Lbl_SDOType")->text(), QStringLiteral("VISIBLE_STRING const"));
    child<QLineEdit>(rx, "Edit_Index")->setText(QStringLiteral("2100"));
    child<QLineEdit>(rx, "Edit_SubIndex")->setText(QStringLiteral("02"));
    // A subindex name is shown after its record's name, joined by a colon.
    EXPECT_EQ(name->text(), QStringLiteral("Offsets: Offset channel B"));
    // Still one: the sample was read without a further warning.
    EXPECT_EQ(dialogs.shown.size(), 1);
  }
  setDialogs(nullptr);
}

// Checks that a file in the user folder is listed before the bundled ones and that matching picks
// descriptions by identity.
TEST(DeviceDescriptionsOnTheSoftwareBoard, UserFolderComesFirst) {
  QTemporaryDir dir;
  // Kept so the folder can be set back at the end of the test.
  const QString previous = DescriptionLibrary::folder();
  DescriptionLibrary::setFolder(dir.path());
  // Named Z.EDS, it would sort after the bundled files by name; its being first shows that the
  // user folder is listed ahead of them.
  ASSERT_TRUE(QFile::copy(kSample, dir.filePath(QStringLiteral("Z.EDS"))));
  const QStringList files = DescriptionLibrary::descriptionFiles();
  ASSERT_FALSE(files.isEmpty());
  EXPECT_TRUE(files.first().endsWith(QStringLiteral("/Z.EDS")));
  // Present because main points HVX_EDS_PATH at the repository's docs/eds folder.
  EXPECT_TRUE(files.contains(QStringLiteral(HVX_SOURCE_DIR "/docs/eds/board5_node3.eds")));

  DescriptionLibrary library;
  const DescriptionPtr d = library.match(0x12AB, 0x00020002, std::nullopt);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->productName, "PT-2 Pressure Transmitter");
  // Changing only the second number to 0x00020003 finds no description.
  EXPECT_EQ(library.match(0x12AB, 0x00020003, std::nullopt), nullptr);
  DescriptionLibrary::setFolder(previous);
}

int main(int argc, char **argv) {
  qputenv("TERNOX_CONFIG", "");  // the default network
  // Points the library at the repository's descriptions, where board5_node3.eds is found.
  qputenv("HVX_EDS_PATH", HVX_SOURCE_DIR "/docs/eds");
  QStandardPaths::setTestModeEnabled(true);  // settings and data apart from the user's
  return runE2eTests(argc, argv);
}
