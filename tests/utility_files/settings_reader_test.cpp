/*
 * Feeds settings text to readSettings through an in-memory QBuffer, with a RecordingTarget
 * standing in for the node operations. Each test checks the returned SettingsLoadResult (outcome,
 * line, badText) together with the logged calls. Many tests first fill the table with placePdo, so
 * the reader must reconcile existing PDOs with the file. One test saves the table back with
 * writeSettings to show that a replay round-trips. Cases that need clean state build their own
 * table and target instead of using the fixture's.
 */
#include "files/settings_reader.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>

#include "files/settings_writer.h"
#include "recording_target.h"
#include "table_builder.h"

namespace hvx {
namespace {

using Outcome = SettingsLoadResult::Outcome;
using test::emptyTable;
using test::placePdo;
using test::RecordingTarget;

// table is declared before target because target binds to *table when it is constructed. Boards 0,
// 1 and 2 are detected.
struct ReaderFixture : ::testing::Test {
  std::unique_ptr<NetworkTable> table = emptyTable({0, 1, 2});
  RecordingTarget target{*table};

  // The text is copied because QBuffer wraps a non-const QByteArray. Every load acts on the
  // fixture's table, so a second load sees what the first one applied.
  SettingsLoadResult load(const QByteArray &text) {
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readSettings(buffer, *table, target);
  }
  // True when this exact formatted line was logged anywhere in target.calls; order is not checked.
  bool called(const std::string &call) const {
    return std::find(target.calls.begin(), target.calls.end(), call) != target.calls.end();
  }
  QByteArray saved() {
    return test::writeTo([](const NetworkTable &t, QIODevice &d) { writeSettings(t, d); }, *table);
  }
};

// Uses CRLF endings; the round-trip test turns them into LF before comparing, so the writer is
// expected to emit LF only. EventTimer:0064 is replayed as a timer of 100, and the two entry lines
// of 0x205 come back as appends of DO/1 and AO/2.
const QByteArray kSmallNetwork =
    "HVX Utility Setting Parameter.\r\n"
    "\r\n"
    "[Board: 01 Baudrate: 3]\r\n"
    " [Node: 005, SDOCnt: 0002]\r\n"
    "  :R  1008  00  00 - XX :name\r\n"
    "  :W 1017  00  02 - E8 03 :heartbeat\r\n"
    "  [RxPDO: 01]\r\n"
    "   [0x205: TxType:FF, Entry:2, Len:3, PDOCnt:0001]\r\n"
    "    [08,01,00,62]\r\n"
    "    [10,02,11,64]\r\n"
    "     :205 - 3 - 01  02  03   :x\r\n"
    "  [TxPDO: 01]\r\n"
    "   [0x185: TxType:FF, EventTimer:0064, Entry:1, Len:1]\r\n"
    "    [08,03,00,60]\r\n"
    "[END]";

TEST_F(ReaderFixture, AFileIsReplayedAndSavesBackTheSame) {
  const SettingsLoadResult result = load(kSmallNetwork);
  EXPECT_EQ(result.outcome, Outcome::Complete);
  EXPECT_TRUE(called("activate 1 3"));
  EXPECT_TRUE(called("add node 1 5"));
  EXPECT_TRUE(called("install 1 5 rx 0x205"));
  EXPECT_TRUE(called("append 0x205 -> DO/1"));
  EXPECT_TRUE(called("append 0x205 -> AO/2"));
  EXPECT_TRUE(called("message 0x205 205 - 3 - 01  02  03   :x"));
  EXPECT_TRUE(called("timer 1 5 0x185 100"));
  EXPECT_TRUE(target.errors.empty());

  QByteArray expected = kSmallNetwork;
  expected.replace("\r\n", "\n");
  // Saving right after the load must reproduce the file apart from line endings, which shows that
  // every field the reader applied reached the table.
  EXPECT_EQ(saved().toStdString(), expected.toStdString());
}

TEST_F(ReaderFixture, AnActiveBoardIsLeftAsItIs) {
  // Board 1 is already active at index 7, so the file's Baudrate: 3 is not applied.
  table->activateBoard(1, 7);
  load("[Board: 01 Baudrate: 3]\n[END]");
  EXPECT_FALSE(called("activate 1 3"));
  EXPECT_EQ(table->board(1).BaudIndex, 7);
}

TEST_F(ReaderFixture, UnknownRecordsEndTheLoadAndStrayLinesAreSkipped) {
  struct Case {
    const char *text;
    Outcome outcome;
  };
  // Unknown bracketed records at the top level, at one-space depth or at two-space depth end the
  // load. Unbracketed text such as x or the title is skipped, as is the three-space [stray line. A
  // file without [END] still completes.
  const Case cases[] = {
      {"[Nodes]\n[Board: 01 Baudrate: 3]\n", Outcome::FormatError},
      {" [Foo]\n", Outcome::FormatError},
      {"  [Bar]\n", Outcome::FormatError},
      {"x\nHVX Utility Setting Parameter.\n   [stray\n[Board: 01 Baudrate: 3]\n",
       Outcome::Complete},
      {"[Board: 01 Baudrate: 3]\n", Outcome::Complete},  // no [END]
  };
  for (const Case &c : cases) {
    auto local = emptyTable({0, 1});
    RecordingTarget fresh(*local);
    QByteArray bytes(c.text);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(readSettings(buffer, *local, fresh).outcome, c.outcome) << c.text;
    // A format error before the board line leaves calls empty, so the first call shows whether the
    // board was reached.
    const bool activated = !fresh.calls.empty() && fresh.calls[0] == "activate 1 3";
    EXPECT_EQ(activated, c.outcome == Outcome::Complete) << c.text;
  }
}

TEST_F(ReaderFixture, AFieldThatIsNotANumberEndsTheLoadWithItsText) {
  const SettingsLoadResult result =
      load("[Board: 01 Baudrate: 3]\n [Node: 0G5, SDOCnt: 0000]\n [Node: 006, SDOCnt: 0000]\n");
  EXPECT_EQ(result.outcome, Outcome::NotANumber);
  EXPECT_EQ(result.badText, QStringLiteral("0G5"));
  EXPECT_EQ(result.line, 2);
  EXPECT_EQ(notANumberText(result.badText), QStringLiteral("'0G5' is not a valid integer value"));
  EXPECT_TRUE(called("activate 1 3"));  // what was applied stays
  EXPECT_FALSE(called("add node 1 6"));
}

TEST_F(ReaderFixture, ReceivePdosAreReconciledWithTheFile) {
  table->activateBoard(0, 3);
  table->addNode(0, 7);
  // The node has 0x207 (not in the file) and 0x201 with two entries; the
  // file wants 0x201 with one changed entry and 0x202, which is missing.
  placePdo(*table, 0, 7, PdoDirection::Rx, 0, 0x207, {{8, 1, 0x00, 0x62}});
  placePdo(*table, 0, 7, PdoDirection::Rx, 1, 0x201, {{8, 1, 0x00, 0x62}, {8, 2, 0x00, 0x62}});
  const SettingsLoadResult result = load(
      "[Board: 00 Baudrate: 3]\n"
      " [Node: 007, SDOCnt: 0000]\n"
      "  [RxPDO: 02]\n"
      "   [0x201: TxType:01, Entry:2, Len:2, PDOCnt:0000]\n"
      "    [08,01,00,62]\n"
      "    [08,03,00,62]\n"
      "   [0x202: TxType:FF, Entry:1, Len:2, PDOCnt:0001]\n"
      "    [10,01,11,64]\n"
      "     :202 - 2 - 00  80   :half\n");
  EXPECT_EQ(result.outcome, Outcome::Complete);
  EXPECT_FALSE(called("add node 0 7"));
  // Only the second entry differs, [08,03,00,62] against [08,02,00,62], so it alone is rewritten
  // and logged as DO/3.
  EXPECT_TRUE(called("change 0x201 entry 1 -> DO/3"));
  EXPECT_FALSE(called("change 0x201 entry 0 -> DO/1"));  // unchanged entries are left alone
  EXPECT_TRUE(called("remove pdo 0 7 rx 0x207"));        // count 3 differed from 2
  EXPECT_TRUE(called("install 0 7 rx 0x202"));
  EXPECT_TRUE(called("append 0x202 -> AO/1"));
  EXPECT_TRUE(called("message 0x202 202 - 2 - 00  80   :half"));
  const NodeRecord &node = table->node(0, 7);
  // 0x201 is found by COB-ID rather than by slot, so the test does not depend on where
  // reconciliation leaves it.
  const int s201 = NetworkTable::pdoSlotByCobId(node, PdoDirection::Rx, 0x201);
  ASSERT_NE(s201, kNoPdoSlot);
  EXPECT_EQ(node.RxPdo[s201].TxType, 0x01);
  // Len 2 is the byte sum of the two 8-bit entries, 8/8 + 8/8.
  EXPECT_EQ(node.RxPdo[s201].DataLength, 2);
}

TEST_F(ReaderFixture, EntriesBeyondTheFileAreRemovedAndAZeroEntryLineUnmapsAll) {
  table->activateBoard(0, 3);
  table->addNode(0, 7);
  placePdo(*table, 0, 7, PdoDirection::Tx, 4, 0x187,
           {{8, 1, 0x00, 0x60}, {16, 1, 0x01, 0x64}, {8, 2, 0x00, 0x60}});
  placePdo(*table, 0, 7, PdoDirection::Tx, 5, 0x188, {{8, 1, 0x00, 0x60}, {8, 2, 0x00, 0x60}});
  // For 0x187 the file keeps one of three entries, so entries 2 and 1 are unmapped and entry 0
  // stays. 0x188 with Entry:0 loses both of its entries.
  load(
      " [Node: 007, SDOCnt: 0000]\n"  // before any board line: consumed
      "[Board: 00 Baudrate: 3]\n"
      " [Node: 007, SDOCnt: 0000]\n"
      "  [TxPDO: 02]\n"
      "   [0x187: TxType:FF, EventTimer:0000, Entry:1, Len:1]\n"
      "    [08,01,00,60]\n"
      "   [0x188: TxType:FF, EventTimer:0000, Entry:0, Len:0]\n");
  EXPECT_TRUE(called("unmap 0x187 entry 2"));
  EXPECT_TRUE(called("unmap 0x187 entry 1"));
  EXPECT_FALSE(called("unmap 0x187 entry 0"));
  EXPECT_TRUE(called("unmap 0x188 entry 1"));
  EXPECT_TRUE(called("unmap 0x188 entry 0"));
  // EntryCount on the record confirms that each PDO shrank to the file's entry count.
  EXPECT_EQ(table->node(0, 7).TxPdo[4].EntryCount, 1);
  EXPECT_EQ(table->node(0, 7).TxPdo[5].EntryCount, 0);
}

TEST_F(ReaderFixture, TransmitTypeAndTimerFollowTheFileAndTheirFailures) {
  table->activateBoard(0, 3);
  table->addNode(0, 2);
  // pdo refers into the fixture's table, so it shows what each of the two loads applied.
  PdoSlot &pdo = placePdo(*table, 0, 2, PdoDirection::Tx, 0, 0x182, {{8, 1, 0x00, 0x60}});
  pdo.TxType = 1;
  const QByteArray file =
      "[Board: 00 Baudrate: 3]\n"
      " [Node: 002, SDOCnt: 0000]\n"
      "  [TxPDO: 01]\n"
      "   [0x182: TxType:01, EventTimer:00FA, Entry:1, Len:1]\n"
      "    [08,01,00,60]\n";
  // EventTimer:00FA is hexadecimal for 250; the type already matches, so only the timer call is
  // expected.
  load(file);
  EXPECT_FALSE(called("type 0 2 0x182 01"));  // already 1
  EXPECT_TRUE(called("timer 0 2 0x182 250"));
  EXPECT_EQ(pdo.EventTimer, 250);
  EXPECT_EQ(pdo.TxType, 0xFF);  // a running event timer means type FF

  // Both calls refused: the record says what the node may have.
  pdo.TxType = 5;
  pdo.EventTimer = 7;
  // Nonzero results make the target refuse both calls; each refusal is reported through showError
  // with its phrase and code.
  target.txTypeResult = 33;
  target.eventTimerResult = 34;
  load(file);
  EXPECT_EQ(target.errors, (std::vector<std::string>{"Set transmission type failure, error = 33",
                                                     "Set Event Timer failure, error = 34"}));
  EXPECT_EQ(pdo.TxType, 0xFF);
  EXPECT_EQ(pdo.EventTimer, 0);
}

TEST_F(ReaderFixture, MessageLinesAreTakenEvenWithoutMappingEntries) {
  table->activateBoard(0, 3);
  table->addNode(0, 4);
  placePdo(*table, 0, 4, PdoDirection::Rx, 0, 0x204, {{8, 1, 0x00, 0x62}});
  placePdo(*table, 0, 4, PdoDirection::Rx, 1, 0x304, {{8, 1, 0x00, 0x62}});
  // 0x204 has Entry:0 but two message lines, and both are kept in its MsgList. 0x304 has
  // PDOCnt:0000, which leaves its list empty while its single entry is changed to DO/2.
  load(
      "[Board: 00 Baudrate: 3]\n"
      " [Node: 004, SDOCnt: 0000]\n"
      "  [RxPDO: 02]\n"
      "   [0x204: TxType:FF, Entry:0, Len:0, PDOCnt:0002]\n"
      "     :204 - 1 - 01   :a\n"
      "     :204 - 1 - 02   :b\n"
      "   [0x304: TxType:FF, Entry:1, Len:1, PDOCnt:0000]\n"
      "    [08,02,00,62]\n");
  const NodeRecord &node = table->node(0, 4);
  ASSERT_EQ(node.RxPdo[0].MsgList->count(), 2);
  EXPECT_EQ(node.RxPdo[0].MsgList->at(1), QStringLiteral("204 - 1 - 02   :b"));
  EXPECT_EQ(node.RxPdo[0].EntryCount, 0);
  EXPECT_TRUE(called("change 0x304 entry 0 -> DO/2"));
  EXPECT_EQ(node.RxPdo[1].MsgList->count(), 0);
}

TEST_F(ReaderFixture, RecordsOfBoardsAndNodesThatAreNotThereAreConsumed) {
  target.silentNodes = {9};
  // Records under the undetected board 5, under board 0 after its refused bit rate, and under the
  // silent node 9 are read past without acting. Only node 10 receives its SDO line.
  load(
      "[Board: 05 Baudrate: 3]\n"  // not detected
      " [Node: 001, SDOCnt: 0001]\n"
      "  :R  1000  00  00 - XX :\n"
      "  [RxPDO: 01]\n"
      "   [0x201: TxType:FF, Entry:1, Len:1, PDOCnt:0001]\n"
      "    [08,01,00,62]\n"
      "     :201 - 1 - 01   :\n"
      "[Board: 00 Baudrate: 9]\n"  // no such bit rate: refused
      " [Node: 002, SDOCnt: 0000]\n"
      "[Board: 01 Baudrate: 2]\n"
      " [Node: 009, SDOCnt: 0001]\n"  // does not answer
      "  :R  1000  00  00 - XX :\n"
      "  [TxPDO: 01]\n"
      "   [0x189: TxType:FF, EventTimer:0000, Entry:0, Len:0]\n"
      " [Node: 010, SDOCnt: 0001]\n"
      "  :R  1018  01  00 - XX :vendor\n");
  // Comparing the whole list also proves what is absent: no sdo or install for board 5 or node 9,
  // and no add node after activate 0 9.
  EXPECT_EQ(target.calls, (std::vector<std::string>{"absent board 5", "activate 0 9",
                                                    "activate 1 2", "add node 1 9", "add node 1 10",
                                                    "sdo 1 10 R  1018  01  00 - XX :vendor"}));
}

// Board sections that cannot be applied are reported, and a count below 0
// ends the load with its line before it can act (a PDO count of -1 would
// otherwise remove every PDO of the node).
TEST_F(ReaderFixture, BadBoardNumbersAreReportedAndNegativeCountsEndTheLoad) {
  struct Case {
    const char *name;
    QByteArray text;
    Outcome outcome;
    int line;
    QString badText;
    std::vector<std::string> calls;
  };
  // Common prefix that opens board 0 and node 7, both already present in each local table, so
  // reading it logs nothing.
  const QByteArray node = "[Board: 00 Baudrate: 3]\n [Node: 007, SDOCnt: 0000]\n";
  // Board numbers 99, 16 and -1 go to boardOutOfRange, and the undetected board 5 goes to
  // boardAbsent. The 99 case shows that loading continues with the next board. For a complete
  // load, line holds the last file line read, here 3 or 1.
  const Case cases[] = {
      {"board 99",
       "[Board: 99 Baudrate: 3]\n [Node: 007, SDOCnt: 0000]\n[Board: 01 Baudrate: 3]\n",
       Outcome::Complete,
       3,
       {},
       {"board number 99", "activate 1 3"}},
      {"board 16", "[Board: 16 Baudrate: 3]\n", Outcome::Complete, 1, {}, {"board number 16"}},
      {"board -1", "[Board: -1 Baudrate: 3]\n", Outcome::Complete, 1, {}, {"board number -1"}},
      {"absent board", "[Board: 05 Baudrate: 3]\n", Outcome::Complete, 1, {}, {"absent board 5"}},
      {"rx count",
       node + "  [RxPDO: -1]\n[Board: 01 Baudrate: 3]\n",
       Outcome::BadCount,
       3,
       QStringLiteral("-1"),
       {}},
      {"tx count", node + "  [TxPDO: -1]\n", Outcome::BadCount, 3, QStringLiteral("-1"), {}},
      {"sdo count",
       "[Board: 00 Baudrate: 3]\n [Node: 007, SDOCnt: -001]\n",
       Outcome::BadCount,
       2,
       QStringLiteral("-001"),
       {}},
      {"message count",
       node + "  [RxPDO: 01]\n   [0x207: TxType:FF, Entry:0, Len:0, PDOCnt:-001]\n",
       Outcome::BadCount,
       4,
       QStringLiteral("-001"),
       {}},
  };
  for (const Case &c : cases) {
    auto local = emptyTable({0, 1});
    local->activateBoard(0, 3);
    local->addNode(0, 7);
    placePdo(*local, 0, 7, PdoDirection::Rx, 0, 0x207, {{8, 1, 0x00, 0x62}});
    placePdo(*local, 0, 7, PdoDirection::Tx, 0, 0x187, {{8, 1, 0x00, 0x60}});
    RecordingTarget fresh(*local);
    QByteArray bytes = c.text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Each case gets a fresh table with one receive and one transmit PDO on node 7, so the checks
    // below can detect a removal caused by a negative count.
    const SettingsLoadResult result = readSettings(buffer, *local, fresh);
    EXPECT_EQ(result.outcome, c.outcome) << c.name;
    EXPECT_EQ(result.line, c.line) << c.name;
    EXPECT_EQ(result.badText, c.badText) << c.name;
    EXPECT_EQ(fresh.calls, c.calls) << c.name;
    // Nothing of the node was removed.
    EXPECT_EQ(local->node(0, 7).RxPdoCount, 1) << c.name;
    EXPECT_EQ(local->node(0, 7).TxPdoCount, 1) << c.name;
  }
  EXPECT_EQ(badCountText(QStringLiteral("-1")),
            QStringLiteral("'-1' is not a valid count: a count is 0 or more"));
}

TEST_F(ReaderFixture, ACancelEndsTheLoadBeforeTheNextLine) {
  target.cancelAfter = 2;
  const SettingsLoadResult result =
      load("[Board: 00 Baudrate: 3]\n[Board: 01 Baudrate: 3]\n[Board: 02 Baudrate: 3]\n");
  EXPECT_EQ(result.outcome, Outcome::Cancelled);
  EXPECT_EQ(result.line, 2);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"activate 0 3", "activate 1 3"}));
}

TEST_F(ReaderFixture, HostileFilesEndWithoutHarm) {
  // Counts far beyond the file, an overlong line, binary junk, many empty lines.
  EXPECT_EQ(load("[Board: 00 Baudrate: 3]\n [Node: 001, SDOCnt: 9999]\n").outcome,
            Outcome::Complete);
  EXPECT_EQ(load("[Board: 00 Baudrate: 3]\n  [RxPDO: 99]\n   [0x201: TxType:FF, Entry:9, "
                 "Len:9, PDOCnt:9999]\n")
                .outcome,
            Outcome::Complete);
  // A line longer than kMaxSettingsLine ends the load as a FormatError.
  QByteArray longLine = "[Board: 00 Baudrate: 3]\n [Node: 001, SDOCnt: 0001]\n  :";
  longLine += QByteArray(kMaxSettingsLine + 10, 'A');
  longLine += "\n[END]";
  EXPECT_EQ(load(longLine).outcome, Outcome::FormatError);
  QByteArray junk;
  // Multiplying by 7919 and masking to a byte gives a repeatable byte pattern for the junk input.
  for (int i = 0; i < 4096; ++i)
    junk += static_cast<char>((i * 7919) & 0xFF);
  target.calls.clear();
  // The junk must neither use up the loop budget nor trigger any call on the target.
  EXPECT_NE(load(junk).outcome, Outcome::BudgetUsed);
  EXPECT_TRUE(target.calls.empty());
  // More empty lines than kMainLoopLines use up the main loop's budget, which gives BudgetUsed.
  EXPECT_EQ(load(QByteArray(kMainLoopLines + 5, '\n')).outcome, Outcome::BudgetUsed);
}

}  // namespace
}  // namespace hvx
