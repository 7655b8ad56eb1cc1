/*
 * Builds tables with emptyTable and placePdo, writes them with writeSettings into memory, and
 * checks the exact text. The expected text is a title, zero-padded board and node headers, and SDO
 * lines. Receive and transmit PDO sections follow with their mapping and message lines, and the
 * output is closed by [END] with no trailing newline. Other cases cover COB-ID ordering, empty
 * tables, and lists cut at kMaxCountedLines, reported in SettingsWriteReport.
 */
#include "files/settings_writer.h"

#include <gtest/gtest.h>

#include "table_builder.h"

namespace hvx {
namespace {

using test::emptyTable;
using test::placePdo;

// Discards the SettingsWriteReport; only the last test inspects it.
QByteArray settingsOf(const NetworkTable &table) {
  return test::writeTo([](const NetworkTable &t, QIODevice &d) { writeSettings(t, d); }, table);
}

TEST(SettingsWriter, SmallNetworkIsWrittenColumnForColumn) {
  auto table = emptyTable();
  table->activateBoard(0, 3);
  table->addNode(0, 5);
  table->node(0, 5).SdoList->add(QStringLiteral("R  1008  00  00 - XX :name"));
  PdoSlot &rx = placePdo(*table, 0, 5, PdoDirection::Rx, 0, 0x205, {{8, 1, 0x00, 0x62}});
  rx.TxType = 0xFF;
  PdoSlot &tx =
      placePdo(*table, 0, 5, PdoDirection::Tx, 1, 0x185, {{8, 1, 0x00, 0x60}, {16, 2, 0x01, 0x64}});
  tx.TxType = 0xFF;
  tx.EventTimer = 250;
  rx.MsgList->add(QStringLiteral("205 - 1 - 0A   :valve"));

  // Numbers are written in hexadecimal: EventTimer 250 appears as 00FA and bit length 16 as 10.
  // Len is the byte sum of the entries, 1 for the receive PDO and 8/8 + 16/8 = 3 for the transmit
  // one. Only receive PDOs carry PDOCnt and message lines; only transmit PDOs carry EventTimer.
  EXPECT_EQ(settingsOf(*table).toStdString(),
            "HVX Utility Setting Parameter.\n"
            "\n"
            "[Board: 00 Baudrate: 3]\n"
            " [Node: 005, SDOCnt: 0001]\n"
            "  :R  1008  00  00 - XX :name\n"
            "  [RxPDO: 01]\n"
            "   [0x205: TxType:FF, Entry:1, Len:1, PDOCnt:0001]\n"
            "    [08,01,00,62]\n"
            "     :205 - 1 - 0A   :valve\n"
            "  [TxPDO: 01]\n"
            "   [0x185: TxType:FF, EventTimer:00FA, Entry:2, Len:3]\n"
            "    [08,01,00,60]\n"
            "    [10,02,01,64]\n"
            "[END]");
}

TEST(SettingsWriter, PdosAreWrittenInCobIdOrderNotSlotOrder) {
  auto table = emptyTable();
  table->activateBoard(1, 7);
  table->addNode(1, 9);
  // 0x205 sits in slot 0 and 0x201 in slot 3, so finding 0x201 first shows that the writer sorts
  // by COB-ID.
  placePdo(*table, 1, 9, PdoDirection::Rx, 0, 0x205);
  placePdo(*table, 1, 9, PdoDirection::Rx, 3, 0x201);
  const std::string text = settingsOf(*table).toStdString();
  const auto first = text.find("[0x201:");
  const auto second = text.find("[0x205:");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_NE(text.find("  [RxPDO: 02]\n"), std::string::npos);
}

TEST(SettingsWriter, EmptyNodesBoardsAndNetworks) {
  auto table = emptyTable();
  // An empty network still gets its title and [END]. An active board without nodes gets only its
  // header, and a new node writes both PDO headers with count 00.
  EXPECT_EQ(settingsOf(*table), "HVX Utility Setting Parameter.\n\n[END]");

  table->activateBoard(2, 0);
  EXPECT_EQ(settingsOf(*table), "HVX Utility Setting Parameter.\n\n[Board: 02 Baudrate: 0]\n[END]");

  table->addNode(2, 127);
  EXPECT_EQ(settingsOf(*table),
            "HVX Utility Setting Parameter.\n\n[Board: 02 Baudrate: 0]\n"
            " [Node: 127, SDOCnt: 0000]\n  [RxPDO: 00]\n  [TxPDO: 00]\n[END]");
}

TEST(SettingsWriter, AListBeyondFourDigitsIsCutAndTheCountMatchesTheLines) {
  auto table = emptyTable();
  table->activateBoard(0, 5);
  table->addNode(0, 3);
  TextList &sdo = *table->node(0, 3).SdoList;
  // Adds two more lines than kMaxCountedLines; the %04X index keeps each line distinct.
  for (int i = 0; i < kMaxCountedLines + 2; ++i)
    sdo.add(QString::asprintf("R  %04X  00  00 - XX :", i));

  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const SettingsWriteReport report = writeSettings(*table, buffer);
  EXPECT_TRUE(report.ok);
  ASSERT_EQ(report.cutLists.size(), 1);
  EXPECT_EQ(report.cutLists[0], QStringLiteral("Board 00 Node 003: SDO requests"));

  const QList<QByteArray> lines = bytes.split('\n');
  EXPECT_EQ(lines[3], " [Node: 003, SDOCnt: 9999]");
  EXPECT_TRUE(lines[4 + kMaxCountedLines - 1].startsWith("  :R  "));
  EXPECT_EQ(lines[4 + kMaxCountedLines], "  [RxPDO: 00]");
}

}  // namespace
}  // namespace hvx
