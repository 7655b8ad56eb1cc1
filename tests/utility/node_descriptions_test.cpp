// The nodes' device descriptions on the fake master library: found by the
// identity read once per node, not asked again after no answer, forgotten
// with the node.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "commissioning/description_operations.h"
#include "utility_fixture.h"

using namespace hvx;

class NodeDescriptionsTest : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    qputenv("HVX_EDS_PATH", HVX_SOURCE_DIR "/docs/eds");
    start({5});
    activate(5);
    scriptNode(5, 3, {.name = QStringLiteral("HVX Mixed I/O")});
    scriptNode(5, 4, {.name = QStringLiteral("b")});
    addNode(3);
    addNode(4);
    fake_halvex::clearCalls();
  }
  void TearDown() override {
    qunsetenv("HVX_EDS_PATH");
    UtilityTest::TearDown();
  }
  std::size_t identityReads() const { return fake_halvex::callsTo("HALVEX_SDOReadData").size(); }
  DescriptionOperations ops() { return DescriptionOperations(*w->commissioning); }
};

TEST_F(NodeDescriptionsTest, FoundByIdentityOnceAndForgottenWithTheNode) {
  fake_halvex::setSdoRead(5, 3, 0x1018, 1, fake_halvex::sdoValue(0x1018, 1, 0x00485658));
  fake_halvex::setSdoRead(5, 3, 0x1018, 2, fake_halvex::sdoValue(0x1018, 2, 0x10408000));
  // No revision number: the identity is still vendor and product.
  fake_halvex::setSdoRead(5, 3, 0x1018, 3, fake_halvex::sdoAbort(0x1018, 3, 0x06090011));

  const DescriptionPtr d = ops().forNode(5, 3);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->productNumber, 0x10408000u);  // the digital device of the default network
  EXPECT_EQ(ops().entryName(5, 3, 0x6000, 1), QStringLiteral("Read input 8-bit: Input group 1"));
  EXPECT_EQ(ops().entryType(5, 3, 0x6000, 1), QStringLiteral("UNSIGNED8 ro"));
  EXPECT_EQ(identityReads(), 3u);
  EXPECT_EQ(ops().forNode(5, 3), d);
  EXPECT_EQ(identityReads(), 3u);  // kept for the node

  // Node 4 does not answer (the fake's default: time-out): no description,
  // no second attempt, no dialog.
  EXPECT_EQ(ops().forNode(5, 4), nullptr);
  EXPECT_EQ(ops().forNode(5, 4), nullptr);
  EXPECT_EQ(identityReads(), 4u);
  EXPECT_TRUE(recorder.texts().isEmpty());

  removeNode(3);
  EXPECT_EQ(ops().known(5, 3), nullptr);
}

TEST_F(NodeDescriptionsTest, IdentityIsReadForATypedEntryNotForARefusedKeyNorInTheSend) {
  fake_halvex::setSdoRead(5, 3, 0x1018, 1, fake_halvex::sdoValue(0x1018, 1, 0x00485658));
  fake_halvex::setSdoRead(5, 3, 0x1018, 2, fake_halvex::sdoValue(0x1018, 2, 0x10408000));
  fake_halvex::setSdoRead(5, 3, 0x1018, 3, fake_halvex::sdoAbort(0x1018, 3, 0x06090011));
  main->show();
  click(nodeItem(5, 4));
  QLineEdit *index = child<QLineEdit>(main, "Edit_Index");
  QTest::mouseClick(index, Qt::LeftButton);
  QTest::keyClicks(index, QStringLiteral("60"));
  click(nodeItem(5, 3));
  fake_halvex::clearCalls();

  // Another node chosen with the entry in the fields, then a refused key:
  // nothing asked.
  QTest::keyClicks(index, QStringLiteral("g"));
  EXPECT_EQ(index->text(), QStringLiteral("60"));
  EXPECT_EQ(identityReads(), 0u);
  // A new entry typed: the identity, once.
  QTest::keyClicks(index, QStringLiteral("00"));
  EXPECT_EQ(identityReads(), 3u);
  EXPECT_EQ(child<QLineEdit>(main, "Edit_SDOName")->text(),
            QStringLiteral("Read input 8-bit: Highest sub-index supported"));
  QTest::keyClick(index, Qt::Key_Backspace);
  QTest::keyClicks(index, QStringLiteral("1x"));
  EXPECT_EQ(identityReads(), 3u);

  // The Send reads the request's entry and nothing else, also for a node
  // whose identity was never asked (node 4).
  for (int nodeId : {3, 4}) {
    SCOPED_TRACE(nodeId);
    click(nodeItem(5, nodeId));
    fake_halvex::clearCalls();
    QTest::mouseClick(child<QPushButton>(main, "BBtn_SDOSend"), Qt::LeftButton);
    const auto reads = fake_halvex::callsTo("HALVEX_SDOReadData");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].args, (std::vector<std::int64_t>{5, nodeId, 0x6001, 0}));
  }
}

TEST_F(NodeDescriptionsTest, ResponseLinesDescribed) {
  ASSERT_TRUE(
      ops().assign(5, 3, QStringLiteral(HVX_SOURCE_DIR "/docs/eds/board5_node3.eds")).isEmpty());
  struct Case {
    const char *previous;
    const char *line;
    const char *meaning;
  };
  const Case cases[] = {
      {"", "R  1017  00  00 - XX :hb", "Producer heartbeat time"},
      {"R  1017  00  00 - XX :hb", "0000001  1017  00  08 - 4B 17 10 00 E8 03 00 00",
       "UNSIGNED16 1000 (0x03E8)"},
      // A length of 2 takes two bytes only: a segmented value.
      {"R  6401  01  00 - XX :", "0000002  6401  01  02 - 18 FC", "INTEGER16 -1000"},
      {"W 1017  00  02 - E8 03 :", "0000003  1017  00  08 - 60 17 10 00 00 00 00 00", "written"},
      {"R  1008  00  00 - XX :", "0000004  1008  00  08 - 80 08 10 00 00 00 02 06",
       "abort 0x06020000: Object does not exist in the object dictionary"},
      // Not described, or not a line of this list.
      {"R  5000  00  00 - XX :", "0000005  5000  00  08 - 43 00 50 00 01 00 00 00", ""},
      {"", "garbage - 12", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(
        ops().describeLine(5, 3, QString::fromLatin1(c.line), QString::fromLatin1(c.previous)),
        QString::fromUtf8(c.meaning));
  }
}
