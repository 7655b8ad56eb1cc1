// Received PDO messages: the board's worker runs while the board is on line
// and its polls file every message into the lists of the matching PDOs and
// nodes, which the views and count displays follow.
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QtTest/QTest>
#include <functional>

#include "common/text_view.h"
#include "model/text_list_model.h"
#include "panels/grp_nodetx.h"
#include "panels/grp_txdata.h"
#include "receivethread/receive_thread.h"
#include "utility_fixture.h"

using namespace hvx;

namespace {

fake_halvex::PdoMessage message(std::uint16_t cobId, std::vector<std::uint8_t> bytes,
                                std::uint32_t timeLow, std::uint32_t timeHigh = 0) {
  fake_halvex::PdoMessage m;
  m.cobId = cobId;
  m.length = static_cast<std::uint8_t>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), m.data.begin());
  m.timeHigh = timeHigh;
  m.timeLow = timeLow;
  return m;
}

// Lets the event loop run until done() or about ten seconds have passed.
bool waitFor(const std::function<bool()> &done) {
  for (int i = 0; i < 1000 && !done(); ++i)
    QTest::qWait(10);
  return done();
}

}  // namespace

class ReceiveTest : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    start({5, 2});
    activate(5);
    scriptNode(5, 3, {.name = "a", .tx = {0x183, 0x281}});
    scriptNode(5, 4, {.name = "b", .tx = {0x281}});
    addNode(3);
    addNode(4);
  }
};

TEST_F(ReceiveTest, OneMessageIsFiledIntoEveryNodeOwningItsCobId) {
  // A stamp above 32 bits: 2^32 + 123456 units of 0.1 ms.
  fake_halvex::queuePdo(5, message(0x281, {0x01, 0x02}, 123456, 1));
  ASSERT_TRUE(waitFor([&] { return node(5, 4).TxMsgList->count() == 1; }));
  const QString pdoLine = QStringLiteral("0000429509.0752  --  01   02   ");
  const QString nodeLine = QStringLiteral("0000429509.0752 -- 281 -- 01   02   ");
  EXPECT_EQ(node(5, 3).TxPdo[1].MsgList->lines(), QStringList{pdoLine});
  EXPECT_EQ(node(5, 4).TxPdo[0].MsgList->lines(), QStringList{pdoLine});
  EXPECT_EQ(node(5, 3).TxMsgList->lines(), QStringList{nodeLine});
  EXPECT_EQ(node(5, 4).TxMsgList->lines(), QStringList{nodeLine});
  EXPECT_EQ(node(5, 3).TxPdo[0].MsgList->count(), 0);
}

TEST_F(ReceiveTest, CountDisplaysFollowTheShownLists) {
  click(pdoItem(5, 3, PdoDirection::Tx, 1));
  fake_halvex::queuePdo(5, message(0x281, {}, 10));
  fake_halvex::queuePdo(5, message(0x281, {0xAB}, 20));
  ASSERT_TRUE(
      waitFor([&] { return child<QLineEdit>(main, "CountEdit")->text() == QStringLiteral("2"); }));
  EXPECT_EQ(lines(lineModel(child<QTableView>(main, "List_PdoTxMsg"))),
            (QStringList{"0000000000.0010  --  XX", "0000000000.0020  --  AB   "}));

  click(folderItem(5, 3, PdoDirection::Tx));
  EXPECT_EQ(child<QLineEdit>(main, "TxCountEdit")->text(), QStringLiteral("2"));
  fake_halvex::queuePdo(5, message(0x183, {0x10}, 30));
  ASSERT_TRUE(waitFor(
      [&] { return child<QLineEdit>(main, "TxCountEdit")->text() == QStringLiteral("3"); }));
}

TEST_F(ReceiveTest, AMessageNobodyOwnsIsConsumedAndShownNowhere) {
  fake_halvex::queuePdo(5, message(0x555, {0x01}, 10));
  ASSERT_TRUE(waitFor([] { return fake_halvex::pendingPdo(5) == 0; }));
  EXPECT_EQ(node(5, 3).TxMsgList->count(), 0);
  EXPECT_EQ(node(5, 4).TxMsgList->count(), 0);
}

TEST_F(ReceiveTest, ClosingTheBoardWhileMessagesArriveIsSafe) {
  click(pdoItem(5, 3, PdoDirection::Tx, 1));
  for (std::uint32_t i = 0; i < 2000; ++i)
    fake_halvex::queuePdo(5, message(0x281, {1}, i));
  // At the 100th message read, 500 more arrive and the user's close is queued:
  // it runs right after that poll, with those 500 still waiting.
  bool closed = false;
  fake_halvex::onPdoRead(5, 100, [&] {
    for (std::uint32_t i = 0; i < 500; ++i)
      fake_halvex::queuePdo(5, message(0x281, {2}, 5000 + i));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
          closeBoard(5);
          closed = true;
        },
        Qt::QueuedConnection);
  });
  ASSERT_TRUE(waitFor([&] { return closed; }));
  EXPECT_FALSE(w->commissioning->receiveWorker(5)->isPolling());
  EXPECT_EQ(lineModel(child<QTableView>(main, "List_PdoTxMsg"))->list(), nullptr);
  EXPECT_EQ(node(5, 3).TxMsgList, nullptr);
  const std::size_t reads = fake_halvex::callCount("HALVEX_ReadPDOMessage");
  EXPECT_EQ(reads, 2000u);  // the poll under way read what it had counted
  // A marker posted now runs after any poll hand-over queued before it.
  bool markerRan = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { markerRan = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(waitFor([&] { return markerRan; }));
  EXPECT_EQ(fake_halvex::pendingPdo(5), 500u);  // a paused worker issues no poll
  EXPECT_EQ(fake_halvex::callCount("HALVEX_ReadPDOMessage"), reads);
}
