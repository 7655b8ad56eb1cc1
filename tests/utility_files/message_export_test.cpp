/*
 * Tests writeMessageExport by writing tables into an in-memory buffer through test::writeTo and
 * comparing the text. The output is a title and a blank line, then one Board[b].Node[n] header per
 * node, each followed by its SDO, PDO and EMCY titles and their lines indented by three spaces.
 */
#include "files/message_export.h"

#include <gtest/gtest.h>

#include "table_builder.h"

namespace hvx {
namespace {

// Wraps writeMessageExport in a lambda so that writeTo can hand it a QIODevice over a QByteArray.
QByteArray exportOf(const NetworkTable &table) {
  return test::writeTo([](const NetworkTable &t, QIODevice &d) { writeMessageExport(t, d); },
                       table);
}

TEST(MessageExport, NodesWithTheirSdoPdoAndEmcyBlocks) {
  auto table = test::emptyTable({0, 12});
  EXPECT_EQ(exportOf(*table), "HVX Utility Receive Message.\n\n");

  table->activateBoard(0, 3);
  table->addNode(0, 5);
  NodeRecord &node = table->node(0, 5);
  // SdoResponseList feeds the SDO block and TxMsgList the PDO block. Board 12 gets a node with no
  // lines, so only its three titles appear.
  node.SdoResponseList->add(QStringLiteral("R  1000  00  00 - XX :"));
  node.SdoResponseList->add(QStringLiteral("0000001  1000  00  08 - 43 00 10 00 91 01 0F 00"));
  node.TxMsgList->add(QStringLiteral("0000000001.0000 -- 185 -- 01   "));
  table->activateBoard(12, 7);
  table->addNode(12, 100);

  EXPECT_EQ(exportOf(*table).toStdString(),
            "HVX Utility Receive Message.\n\n"
            "Board[0].Node[5]:\n"
            " SDO Receive Message:\n"
            "   R  1000  00  00 - XX :\n"
            "   0000001  1000  00  08 - 43 00 10 00 91 01 0F 00\n"
            " PDO Receive Message:\n"
            "   0000000001.0000 -- 185 -- 01   \n"
            " EMCY Receive Message:\n"
            "Board[12].Node[100]:\n"
            " SDO Receive Message:\n"
            " PDO Receive Message:\n"
            " EMCY Receive Message:\n");
}

TEST(MessageExport, EmcyTextsInRingSlotOrder) {
  auto table = test::emptyTable({0});
  table->activateBoard(0, 3);
  table->addNode(0, 1);
  NodeRecord &node = table->node(0, 1);
  // Eleven texts are added to a ring that, as the assertions show, holds ten slots.
  for (int i = 1; i <= 11; ++i)
    NetworkTable::addEmcyText(node, QStringLiteral("emcy %1").arg(i));
  const QList<QByteArray> lines = exportOf(*table).split('\n');
  const qsizetype title = lines.indexOf(" EMCY Receive Message:");
  ASSERT_GE(title, 0);
  // Slot 0 was overwritten by the eleventh text; the others follow in slot order.
  EXPECT_EQ(lines[title + 1], "   emcy 11");
  EXPECT_EQ(lines[title + 2], "   emcy 2");
  EXPECT_EQ(lines[title + 10], "   emcy 10");
  // Splitting on the final newline yields this empty element, so exactly ten texts follow the
  // title.
  EXPECT_EQ(lines[title + 11], "");
}

}  // namespace
}  // namespace hvx
