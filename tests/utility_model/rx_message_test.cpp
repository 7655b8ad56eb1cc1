/*
 * Tests the receive-line helpers and the views fed by them. buildRxMessageLine pads byte inputs
 * into a "COB-ID - length - bytes :description" line, and decodeRxMessageLine splits such a line
 * back into fields or refuses it. The list-extent helpers keep a list's pixel width in step with
 * its widest line across adds, deletes and changes. The send-history recorders write numbered
 * lines into a PDO's history and a node's history list.
 */
#include <gtest/gtest.h>

#include "formatters/list_extent.h"
#include "model/network_table.h"
#include "model/rx_history.h"
#include "model/rx_message.h"
#include "model/text_list.h"

namespace hvx {
namespace {

TEST(RxMessageLine, BuiltFromPaddedInputsAndDecodedBack) {
  QStringList inputs{"1", "", "ab", "ignored"};
  // Only the first three inputs are used: "1" becomes 01, "" becomes 00, and "ignored" is left
  // out. Bytes are separated by two spaces, and three spaces come before the ":".
  const auto line = buildRxMessageLine(0x201, 3, inputs, "x");
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "201 - 3 - 01  00  AB   :x");
  // The padding is written back into the inputs, while the case stays as typed.
  EXPECT_EQ(inputs, (QStringList{"01", "00", "ab", "ignored"}));  // the line holds the upper case

  const auto fields = decodeRxMessageLine(*line);
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->cobId, "201");
  EXPECT_EQ(fields->length, 3);
  EXPECT_EQ(fields->bytes, (QStringList{"01", "00", "AB"}));
  EXPECT_EQ(fields->description, "x");
}

TEST(RxMessageLine, NothingIsBuiltForALengthOfZero) {
  QStringList inputs{"1"};
  // Length 0 builds nothing and leaves the inputs unpadded.
  EXPECT_EQ(buildRxMessageLine(0x201, 0, inputs, "x"), std::nullopt);
  EXPECT_EQ(inputs, QStringList{"1"});
  EXPECT_EQ(buildRxMessageLine(0x201, 2, inputs, "x"), std::nullopt);  // fewer inputs than bytes
}

TEST(RxMessageLine, DecodingFollowsTheSeparators) {
  // A description with ":" comes back whole; a wider COB-ID shifts nothing.
  auto f = decodeRxMessageLine("201 - 1 - 7F   :a:b");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->description, "a:b");
  f = decodeRxMessageLine("1201 - 2 - 0A  FF   :valve");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->cobId, "1201");
  EXPECT_EQ(f->bytes, (QStringList{"0A", "FF"}));
  EXPECT_EQ(f->description, "valve");
  // Eight bytes is the longest line that decodes.
  f = decodeRxMessageLine("201 - 8 - 01  02  03  04  05  06  07  08   :");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->bytes.size(), 8);
  EXPECT_EQ(f->bytes.back(), "08");
}

TEST(RxMessageLine, MalformedLinesAreRefused) {
  // Refused lines have missing fields, an empty COB-ID, a length above 8 or one that is not a
  // number, fewer byte groups than the length, or no ":" part.
  for (const char *text :
       {"", "201", "201 - 3", " - 1 - 00   :x", "201 - 9 - 00   :x", "201 - 12 - 00   :x",
        "201 - x - 00   :x", "201 - 3 - 01  00", "201 - 3 - 01  00  A"}) {
    EXPECT_EQ(decodeRxMessageLine(QString::fromLatin1(text)), std::nullopt) << text;
  }
}

TEST(ListExtent, FollowsTheWidestLineOnlyWhenItMayHaveGone) {
  EXPECT_EQ(lineWidth(25), 162);  // 6.5 px per character, truncated
  TextList list(TextList::Order::Unsorted);
  int extent = 0;
  for (const QString &line : {QString(10, 'a'), QString(30, 'b'), QString(20, 'c')}) {
    list.add(line);
    // The extent only grows when the new line is wider: 10 chars gives 65 px, 30 gives 195, and 20
    // leaves it at 195.
    extent = extentAfterAdd(extent, line);
  }
  EXPECT_EQ(extent, lineWidth(30));

  // Deleting a narrower line leaves it; deleting the widest shrinks it.
  list.removeAt(0);
  // Only when the deleted line was as wide as the extent is the remaining list scanned. Here a
  // 10-char line goes, so 195 stays.
  extent = extentAfterDelete(extent, QString(10, 'a'), list);
  EXPECT_EQ(extent, lineWidth(30));
  list.removeAt(0);
  // Deleting the 30-char widest line makes the helper rescan, leaving c at 130 px.
  extent = extentAfterDelete(extent, QString(30, 'b'), list);
  EXPECT_EQ(extent, lineWidth(20));

  // Change: a wider line sets it; the widest made narrower recomputes it; a
  // narrow line changed leaves it.
  list.add(QString(12, 'd'));  // lines: c(20), d(12)
  extent = extentAfterAdd(extent, QString(12, 'd'));
  list.replace(1, QString(40, 'e'));
  // A new text wider than the extent sets it directly, here 40 chars giving 260 px.
  extent = extentAfterChange(extent, QString(12, 'd'), QString(40, 'e'), list);
  EXPECT_EQ(extent, lineWidth(40));
  list.replace(1, QString(5, 'f'));
  // The old text was the widest, so the list is scanned again and c's 130 px wins.
  extent = extentAfterChange(extent, QString(40, 'e'), QString(5, 'f'), list);
  EXPECT_EQ(extent, lineWidth(20));
  list.replace(1, QString(8, 'g'));
  extent = extentAfterChange(extent, QString(5, 'f'), QString(8, 'g'), list);
  EXPECT_EQ(extent, lineWidth(20));

  list.removeAt(1);
  list.removeAt(0);
  // An empty list gives an extent of 0.
  EXPECT_EQ(extentAfterDelete(extent, QString(20, 'c'), list), 0);
}

TEST(RxHistory, PanelAndNodeListSendsNumberTheirLinesDifferently) {
  NodeRecord node;
  node.RxHistoryList = std::make_unique<TextList>(TextList::Order::Sorted);
  PdoSlot pdo;
  NetworkTable::createPdoLists(pdo, PdoDirection::Rx);
  for (int k = 0; k < 3; ++k)
    node.RxHistoryList->add(QStringLiteral("older line"));

  SentMessage m;
  m.cobId = 0x201;
  m.length = 3;
  m.data[0] = 0x01;
  m.data[2] = 0xAB;
  const QString ts = QStringLiteral("12/14/2026  11:15:07");
  // A panel send is numbered from the slot's history count and written with the same text to both
  // lists. data[1] was never set and shows as 00.
  EXPECT_EQ(recordPanelSend(pdo, node, m, ts), "0001 - 201 - 01 00 AB - 12/14/2026  11:15:07");
  EXPECT_EQ(pdo.HistoryList->at(0), "0001 - 201 - 01 00 AB - 12/14/2026  11:15:07");
  EXPECT_TRUE(node.RxHistoryList->lines().contains(pdo.HistoryList->at(0)));

  recordNodeListSend(&pdo, node, m, ts);  // each list counts for itself
  // A node-list send numbers each list by its own count: the slot had 1 line, so this is 0002, and
  // the node list had 4, so it is 0005.
  EXPECT_EQ(pdo.HistoryList->at(1), "0002 - 201 - 01 00 AB - 12/14/2026  11:15:07");
  EXPECT_TRUE(node.RxHistoryList->lines().contains("0005 - 201 - 01 00 AB - 12/14/2026  11:15:07"));

  recordNodeListSend(nullptr, node, m, ts);  // no slot with the COB-ID: the node's list only
  EXPECT_EQ(node.RxHistoryList->count(), 6);
  EXPECT_EQ(pdo.HistoryList->count(), 2);

  pdo.HistoryList->clear();  // a cleared history starts again at 0001
  EXPECT_TRUE(recordPanelSend(pdo, node, m, ts).startsWith("0001 - "));
}

}  // namespace
}  // namespace hvx
