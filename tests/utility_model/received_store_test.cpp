#include "model/received_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/text_list.h"

namespace hvx {
namespace {

ReceivedMessage message(std::uint64_t units, std::uint16_t cobId, std::vector<std::uint8_t> data,
                        std::uint8_t length = 0xFF) {
  ReceivedMessage m;
  m.timeHigh = static_cast<std::uint32_t>(units >> 32);
  m.timeLow = static_cast<std::uint32_t>(units);
  m.cobId = cobId;
  m.length = length == 0xFF ? static_cast<std::uint8_t>(data.size()) : length;
  for (std::size_t i = 0; i < data.size() && i < 8; ++i)
    m.data[i] = data[i];
  return m;
}

std::string lineOf(const ReceivedMessage &m, ReceivedFormat format) {
  std::string line;
  appendReceivedLine(line, m, format);
  return line;
}

// Stamps around the width of the stamp text (ten integer digits up to
// 10^14 - 1 units), COB-IDs of three and four digits, no data, full data and
// a length above 8.
const std::vector<ReceivedMessage> &edgeMessages() {
  static const std::vector<ReceivedMessage> messages = {
      message(0, 0x000, {}),
      message(99999999999999ULL, 0x7FF, {0xFF, 0, 0xAB, 1, 2, 3, 4, 5}),
      message(100000000000000ULL, 0x005, {0x01}),
      message(0xFFFFFFFFFFFFFFFFULL, 0xFFFF, {1, 2, 3, 4, 5, 6, 7, 8}, 12),
      message(123456789, 0x181, {0x0A, 0xFF}),
  };
  return messages;
}

TEST(ReceivedLine, LengthWithoutFormattingMatchesTheFormattedLine) {
  for (ReceivedFormat format : {ReceivedFormat::PdoLine, ReceivedFormat::NodeLine}) {
    for (const ReceivedMessage &m : edgeMessages()) {
      const std::string line = lineOf(m, format);
      EXPECT_EQ(receivedLineChars(m, format), static_cast<int>(line.size())) << line;
    }
  }
  EXPECT_EQ(lineOf(message(123456789, 0x181, {0x0A, 0xFF}), ReceivedFormat::NodeLine),
            "0000012345.6789 -- 181 -- 0A   FF   ");
}

// A list of records must hold, in the same order, exactly the lines a list
// of the same lines as text holds: out-of-order stamps, equal stamps told
// apart by COB-ID or data, "XX" against hex data, and a stamp text one digit
// wider than the rest.
TEST(ReceivedList, SortsExactlyLikeTheSameLinesAsText) {
  const std::vector<ReceivedMessage> arrivals = {
      message(50000, 0x181, {0x01}),
      message(30000, 0x181, {0x02}),
      message(50000, 0x181, {}),
      message(50000, 0x181, {0x01, 0x00}),
      message(50000, 0x0A1, {0x01}),
      message(50000, 0x181, {0x01}),  // exact duplicate
      message(100000000000000ULL, 0x181, {0x03}),
      message(99999999999999ULL, 0x181, {0x04}),
      message(10000, 0x1234, {0x05}),
      message(60000, 0x181, {0xab}),
  };
  for (ReceivedFormat format : {ReceivedFormat::PdoLine, ReceivedFormat::NodeLine}) {
    auto store = std::make_shared<ReceivedStore>();
    TextList records(TextList::Order::Sorted);
    TextList texts(TextList::Order::Sorted);
    // A text line among the records (a list may hold both).
    records.add(std::string_view("0000000004.0000 free text"));
    texts.add(std::string_view("0000000004.0000 free text"));
    for (const ReceivedMessage &m : arrivals) {
      const auto index = store->append(m);
      ASSERT_TRUE(index.has_value());
      const int row = records.addReceived(store, *index, format);
      EXPECT_EQ(row, texts.add(lineOf(m, format)));
    }
    EXPECT_EQ(records.lines(), texts.lines());
    EXPECT_EQ(records.widestLineChars(), texts.widestLineChars());
    for (int row = 0; row < texts.count(); ++row)
      EXPECT_EQ(records.view(row), texts.view(row)) << row;
  }
}

TEST(ReceivedList, RemovalAndReplacementKeepTheRestAndTheWidth) {
  auto store = std::make_shared<ReceivedStore>();
  TextList list(TextList::Order::Unsorted);
  const ReceivedMessage wide = message(0, 0x181, {1, 2, 3, 4, 5, 6, 7, 8});
  const ReceivedMessage narrow = message(1, 0x181, {});
  list.add(QStringLiteral("text one"));
  list.addReceived(store, *store->append(wide), ReceivedFormat::PdoLine);
  list.addReceived(store, *store->append(narrow), ReceivedFormat::PdoLine);
  list.add(QStringLiteral("text two"));
  ASSERT_EQ(store->references(), 2u);

  EXPECT_EQ(list.widestLineChars(), receivedLineChars(wide, ReceivedFormat::PdoLine));
  EXPECT_TRUE(list.removeAt(1));  // the widest line, a record
  EXPECT_EQ(store->references(), 1u);
  EXPECT_EQ(list.widestLineChars(), receivedLineChars(narrow, ReceivedFormat::PdoLine));
  EXPECT_EQ(list.replace(1, QStringLiteral("was a record")), 1);
  EXPECT_EQ(store->references(), 0u);
  EXPECT_EQ(list.replace(0, QStringLiteral("was text")), 0);
  EXPECT_EQ(list.lines(), QStringList({"was text", "was a record", "text two"}));
}

TEST(ReceivedStoreLife, RecordsLiveWhileAListRefersToThem) {
  auto store = std::make_shared<ReceivedStore>();
  auto nodeList = std::make_unique<TextList>(TextList::Order::Sorted);
  auto pdoList = std::make_unique<TextList>(TextList::Order::Sorted);
  for (std::uint64_t stamp = 1; stamp <= 3; ++stamp) {
    const std::uint32_t index = *store->append(message(stamp * 10000, 0x182, {0x0F}));
    nodeList->addReceived(store, index, ReceivedFormat::NodeLine);
    pdoList->addReceived(store, index, ReceivedFormat::PdoLine);
  }
  EXPECT_EQ(store->count(), 3u);

  // Clearing one list leaves the other's lines as they were.
  nodeList->clear();
  EXPECT_EQ(pdoList->at(2), "0000000003.0000  --  0F   ");
  EXPECT_EQ(store->count(), 3u);

  // The last reference gone (a list destroyed): the records go too.
  pdoList.reset();
  EXPECT_EQ(store->count(), 0u);
  EXPECT_EQ(store->memoryBytes(), 0u);

  // A record of another store, or in another format, is kept as text.
  auto other = std::make_shared<ReceivedStore>();
  nodeList->addReceived(store, *store->append(message(10000, 0x182, {})), ReceivedFormat::NodeLine);
  nodeList->addReceived(other, *other->append(message(20000, 0x183, {})), ReceivedFormat::NodeLine);
  nodeList->addReceived(store, *store->append(message(30000, 0x182, {})), ReceivedFormat::PdoLine);
  EXPECT_EQ(other->references(), 0u);
  EXPECT_EQ(nodeList->lines(),
            QStringList({"0000000001.0000 -- 182 -- XX", "0000000002.0000 -- 183 -- XX",
                         "0000000003.0000  --  XX"}));
  EXPECT_EQ(nodeList->addReceived(store, 99, ReceivedFormat::NodeLine), -1);  // no such record
  EXPECT_EQ(nodeList->count(), 3);
}

// A received message shown in a node's list and its PDO's list costs at most
// 32 bytes, however many there are (a count between two growth steps).
TEST(ReceivedStoreLife, AMessageInTwoListsCostsAtMost32Bytes) {
  auto store = std::make_shared<ReceivedStore>();
  TextList nodeList(TextList::Order::Sorted);
  TextList pdoList(TextList::Order::Sorted);
  constexpr int kMessages = 70000;
  for (int i = 0; i < kMessages; ++i) {
    const std::uint32_t index = *store->append(message(i, 0x181, {1, 2, 3, 4, 5, 6, 7, 8}));
    nodeList.addReceived(store, index, ReceivedFormat::NodeLine);
    pdoList.addReceived(store, index, ReceivedFormat::PdoLine);
  }
  const std::size_t bytes = store->memoryBytes() + nodeList.memoryBytes() + pdoList.memoryBytes();
  EXPECT_LE(bytes, 32u * kMessages);
}

}  // namespace
}  // namespace hvx
