// The commissioning layer on its own: board and node operations on the fake
// master library, with a recording dialog seam and no widget anywhere.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "commissioning/board_operations.h"
#include "commissioning/commissioning.h"
#include "commissioning/node_operations.h"
#include "commissioning/pdo_operations.h"
#include "commissioning/settings_file_operations.h"
#include "fake_halvex.h"
#include "model/network_table.h"
#include "model/selection.h"
#include "receivethread/receive_thread.h"
#include "support/commissioning_fixture.h"
#include "support/node_script.h"
#include "support/recording_dialogs.h"

namespace hvx {
namespace {

// Two boards are detected, switch numbers 5 and 2 in that order; operations and the table then
// name boards by switch number, while index is the detection position.
class CommissioningTest : public CommissioningFixture {
 protected:
  void SetUp() override { startWith({5, 2}); }
};

TEST_F(CommissioningTest, BoardNodeRefreshAndRemovalWithoutWindows) {
  ASSERT_EQ(c->detectedBoards().size(), 2);
  EXPECT_EQ(c->detectedBoards()[0].switchNo, 5);
  EXPECT_EQ(c->detectedBoards()[1].index, 1);
  QSignalSpy online(c.get(), &Commissioning::boardOnline);
  QSignalSpy added(c.get(), &Commissioning::nodeAdded);
  QSignalSpy discovered(c.get(), &Commissioning::nodeDiscovered);
  QSignalSpy removed(c.get(), &Commissioning::nodeRemoved);
  QSignalSpy offline(c.get(), &Commissioning::boardOffline);
  QSignalSpy reshows(&selection, &Selection::reshowRequested);

  // Activating switch 2 at bit-rate index 3 stores both in the table, starts that board's receive
  // polling and, since no board was current yet, makes it the selection.
  ASSERT_TRUE(BoardOperations(*c).activate(2, 3));
  EXPECT_EQ(table->board(2).Active, 1);
  EXPECT_EQ(table->board(2).BaudIndex, 3);
  EXPECT_TRUE(fake_halvex::boardActive(2));
  EXPECT_TRUE(c->receiveWorker(2)->isPolling());
  EXPECT_EQ(selection.board(), 2);  // the first board on line is current
  EXPECT_EQ(online.count(), 1);
  EXPECT_EQ(reshows.count(), 1);
  ASSERT_TRUE(BoardOperations(*c).activate(5, 0));
  EXPECT_EQ(selection.board(), 2);  // a second board does not take over

  // Node 7 answers with two receive PDOs and one transmit PDO; the mapping scripted for 0x207
  // claims more entries and bytes than a PDO can hold.
  scriptNode(2, 7, {.name = "valve", .rx = {0x207, 0x307}, .tx = {0x187}, .doCount = 2});
  fake_halvex::Mapping mapping;
  mapping.entryCount = 12;  // more than a PDO can hold
  mapping.dataLength = 9;
  mapping.mapping = {0x62000108, 0x62000208};
  fake_halvex::setMapping(2, 0x207, mapping);
  ASSERT_TRUE(NodeOperations(*c).add(2, 7));
  const NodeRecord &node = table->node(2, 7);
  EXPECT_EQ(node.Present, 1);
  EXPECT_EQ(node.Described, 1);
  EXPECT_EQ(node.DeviceName, QStringLiteral("valve"));
  EXPECT_EQ(node.DoCount, 2);
  EXPECT_EQ(node.RxPdoCount, 2);
  EXPECT_EQ(node.RxPdo[0].EntryCount, 8);  // clamped where the answer is stored
  // The data length of 9 is clamped to 8 in the same way as the 12 entries.
  EXPECT_EQ(node.RxPdo[0].DataLength, 8);
  EXPECT_EQ(node.TxPdo[0].CobId, 0x187);
  ASSERT_NE(node.TxPdo[0].MsgList, nullptr);
  EXPECT_EQ(added.count(), 1);
  // nodeDiscovered carries the node id as its second argument.
  EXPECT_EQ(discovered.count(), 1);
  EXPECT_EQ(discovered.at(0).at(1).toInt(), 7);

  // The node dropped 0x207 and gained 0x407: a refresh frees and refills.
  node.RxPdo[1].MsgList->add(QStringLiteral("307 - 1 - 01   :kept"));
  // The line added to 0x307's list shows that a PDO the node still has keeps its slot and its
  // messages, while the freed slot 0 takes the new 0x407.
  scriptNode(2, 7, {.name = "valve", .rx = {0x307, 0x407}, .tx = {0x187}});
  NodeOperations(*c).refresh(2, 7);
  EXPECT_EQ(node.RxPdo[0].CobId, 0x407);
  EXPECT_EQ(node.RxPdo[1].CobId, 0x307);
  EXPECT_EQ(node.RxPdo[1].MsgList->count(), 1);
  EXPECT_EQ(discovered.count(), 2);
  EXPECT_EQ(reshows.count(), 3);  // two activations, one refresh

  ASSERT_TRUE(NodeOperations(*c).remove(2, 7));
  // Removal clears the node's record, its PDO COB-IDs included, and lowers the board's node count.
  EXPECT_EQ(node.Present, 0);
  EXPECT_EQ(node.RxPdo[0].CobId, 0);
  EXPECT_EQ(table->board(2).NodeCount, 0);
  EXPECT_EQ(removed.count(), 1);

  // Closing the current board makes the lowest other on-line board current.
  ASSERT_TRUE(BoardOperations(*c).close(2));
  EXPECT_EQ(table->board(2).Active, 0);
  EXPECT_FALSE(c->receiveWorker(2)->isPolling());
  EXPECT_EQ(selection.board(), 5);
  EXPECT_EQ(offline.count(), 1);
  // No step of the whole walk raised a message box.
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(CommissioningTest, FailuresAreReportedWithTheirTextsAndChangeNothing) {
  struct Case {
    const char *function;
    const char *text;
  };
  const Case cases[] = {{"HALVEX_ActiveBoard", "Active Board failure, error = 121"},
                        {"HALVEX_InitMaster", "Initialize Master failure, error = 121"}};
  QSignalSpy online(c.get(), &Commissioning::boardOnline);
  for (const Case &k : cases) {
    // A pushed result makes only the next call of that function fail, so the second case gets past
    // the board call and fails at the master start; the board stays inactive in both.
    fake_halvex::pushResult(k.function, 121);
    EXPECT_FALSE(BoardOperations(*c).activate(5, 2));
    EXPECT_EQ(dialogs.texts().last(), QString::fromLatin1(k.text));
    EXPECT_EQ(dialogs.messages.back().caption, QStringLiteral("Error"));
    EXPECT_EQ(table->board(5).Active, 0);
  }
  EXPECT_EQ(online.count(), 0);

  // With board 5 on line, each later step fails one library call; their texts are checked together
  // below.
  ASSERT_TRUE(BoardOperations(*c).activate(5, 2));
  fake_halvex::pushResult("HALVEX_AddNode", 2);
  EXPECT_FALSE(NodeOperations(*c).add(5, 9));
  EXPECT_EQ(table->node(5, 9).Present, 0);
  scriptNode(5, 9, {});
  // A failing COB-ID info read is reported but does not make the add fail.
  fake_halvex::CobIdInfo failing;
  failing.result = 121;
  fake_halvex::setCobIdInfo(5, 9, failing);
  EXPECT_TRUE(NodeOperations(*c).add(5, 9));  // present, but not described
  EXPECT_EQ(table->node(5, 9).Described, 0);
  fake_halvex::pushResult("HALVEX_RemoveNode", 121);
  EXPECT_FALSE(NodeOperations(*c).remove(5, 9));
  EXPECT_EQ(table->node(5, 9).Present, 1);
  // Close fails first at the master shutdown and, on the second try, at the board close; the board
  // stays active either way.
  fake_halvex::pushResult("HALVEX_ShutdownMaster", 121);
  EXPECT_FALSE(BoardOperations(*c).close(5));
  fake_halvex::pushResult("HALVEX_CloseBoard", 121);
  EXPECT_FALSE(BoardOperations(*c).close(5));
  EXPECT_EQ(table->board(5).Active, 1);
  // mid(2) skips the two activation failure texts from the case loop.
  EXPECT_EQ(dialogs.texts().mid(2),
            (QStringList{"Node add failure, error = 2", "Get COB ID info failure, error = 121",
                         "Node remove failure, error = 121", "Master shutdown failure, error = 121",
                         "Close board failure, error = 121"}));

  // Names from outside (a settings file) are checked before anything is sent.
  fake_halvex::clearCalls();
  // Every one of these is refused before any library call, which the empty call record after
  // clearCalls proves.
  EXPECT_FALSE(BoardOperations(*c).activate(16, 0));
  EXPECT_FALSE(BoardOperations(*c).activate(7, 0));  // not detected
  EXPECT_FALSE(BoardOperations(*c).activate(2, 8));  // no such bit rate
  EXPECT_FALSE(NodeOperations(*c).add(5, 128));
  EXPECT_FALSE(NodeOperations(*c).remove(-1, 3));
  EXPECT_TRUE(fake_halvex::calls().empty());
}

// The replay of a settings file keeps what it did as lines.
class NotedReplay : public SettingsReplay {
 public:
  using SettingsReplay::SettingsReplay;
  // Each entry is "ok " or "FAIL " followed by the replay's description of the step.
  QStringList lines;

 protected:
  void done(const QString &what, OperationResult result) override {
    lines << (result == OperationResult::Failed ? QStringLiteral("FAIL ") : QStringLiteral("ok ")) +
                 what;
  }
};

// Before the replay, node 3 owns Tx 0x183 and node 4 owns Rx 0x204.
TEST_F(CommissioningTest, ASettingsReplayMeetsTheSameCobIdRule) {
  ASSERT_TRUE(BoardOperations(*c).activate(5, 2));
  scriptNode(5, 3, {.name = "a", .tx = {0x183}});
  scriptNode(5, 4, {.name = "b", .rx = {0x204}});
  ASSERT_TRUE(NodeOperations(*c).add(5, 3));
  ASSERT_TRUE(NodeOperations(*c).add(5, 4));
  fake_halvex::clearCalls();
  NotedReplay replay(*c);
  // A refused install yields no slot; 0x183 is refused even for the other direction on the node
  // that already owns it.
  EXPECT_EQ(replay.installPdo(5, 3, PdoDirection::Rx, 0x183), std::nullopt);
  EXPECT_EQ(replay.installPdo(5, 4, PdoDirection::Tx, 0x183), std::nullopt);
  EXPECT_EQ(replay.installPdo(5, 4, PdoDirection::Rx, 0), std::nullopt);
  EXPECT_EQ(replay.lines, (QStringList{"FAIL board 05 node 003: new receive PDO 0x183",
                                       "FAIL board 05 node 004: new transmit PDO 0x183",
                                       "FAIL board 05 node 004: new receive PDO 0x000"}));
  EXPECT_EQ(dialogs.texts(), (QStringList{"COB-ID 0x183 is already used by Tx PDO 0x183 of node 3",
                                          "COB-ID 0x183 is already used by Tx PDO 0x183 of node 3",
                                          "COB-ID 0x000 cannot be given to a PDO"}));
  // The rule is checked on the table alone: no library call is made and node 4's PDO counts stay
  // as they were.
  EXPECT_TRUE(fake_halvex::calls().empty());
  // failures() counts the three refused steps.
  EXPECT_EQ(replay.failures(), 3);
  EXPECT_EQ(table->node(5, 4).RxPdoCount, 1);
  EXPECT_EQ(table->node(5, 4).TxPdoCount, 0);

  // Re-addressing meets it too; the COB-ID of a node taken off the master
  // is free again.
  EXPECT_FALSE(PdoOperations(*c).readdress(5, 3, PdoDirection::Tx, 0, 0));
  EXPECT_EQ(table->node(5, 3).TxPdo[0].CobId, 0x183);
  ASSERT_TRUE(NodeOperations(*c).remove(5, 3));
  // Once node 3 is removed, 0x183 is free and the install returns the slot it used.
  const std::optional<int> slot = replay.installPdo(5, 4, PdoDirection::Tx, 0x183);
  ASSERT_TRUE(slot.has_value());
  EXPECT_EQ(table->node(5, 4).TxPdo[*slot].CobId, 0x183);
}

}  // namespace
}  // namespace hvx
