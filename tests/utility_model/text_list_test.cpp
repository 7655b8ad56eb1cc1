/*
 * Tests TextList, a line store that keeps its lines sorted or in arrival order and returns the row
 * each change lands on. It also tracks its widest line and memory use and tells observers before
 * and after each change. The cases cover ordering, index bounds, sorted replace and insert,
 * non-ASCII text, many removals, adding a view of its own line, and the order of notifications.
 */
#include "model/text_list.h"

#include <gtest/gtest.h>

#include <string>

namespace hvx {
namespace {

TEST(TextList, SortedListKeepsAscendingOrderWhateverTheInsertionOrder) {
  TextList list(TextList::Order::Sorted);
  for (const char *line : {"Node 010", "Node 002", "Node 127", "Node 001", "Node 050"}) {
    list.add(QString::fromLatin1(line));
  }
  EXPECT_EQ(list.lines(),
            QStringList({"Node 001", "Node 002", "Node 010", "Node 050", "Node 127"}));
}

// A sorted list returns the sorted position; an unsorted list appends, so the row equals the count
// before the add.
TEST(TextList, AddReturnsTheRowOfTheNewLine) {
  TextList sorted(TextList::Order::Sorted);
  EXPECT_EQ(sorted.add(QStringLiteral("b")), 0);
  EXPECT_EQ(sorted.add(QStringLiteral("d")), 1);  // sorts last: appended
  EXPECT_EQ(sorted.add(QStringLiteral("a")), 0);
  EXPECT_EQ(sorted.add(QStringLiteral("c")), 2);
  TextList unsorted(TextList::Order::Unsorted);
  EXPECT_EQ(unsorted.add(QStringLiteral("b")), 0);
  EXPECT_EQ(unsorted.add(QStringLiteral("a")), 1);
  EXPECT_EQ(unsorted.lines(), QStringList({"b", "a"}));
}

// compareLines orders ignoring ASCII case and breaks ties by exact characters, so "A" sorts before
// "a", and a prefix sorts first. Identical lines are both kept.
TEST(TextList, SortedOrderIgnoresAsciiCaseAndKeepsDuplicatesInArrivalOrder) {
  TextList list(TextList::Order::Sorted);
  list.add(QStringLiteral("W 1017  00  02 - E8 03 :b"));
  list.add(QStringLiteral("R  1008  00  00 - XX :name"));
  list.add(QStringLiteral("W 1017  00  02 - E8 03 :A"));
  list.add(QStringLiteral("R  1008  00  00 - XX :name"));
  EXPECT_EQ(list.lines(), QStringList({"R  1008  00  00 - XX :name", "R  1008  00  00 - XX :name",
                                       "W 1017  00  02 - E8 03 :A", "W 1017  00  02 - E8 03 :b"}));
  EXPECT_LT(compareLines("a", "B"), 0);
  EXPECT_LT(compareLines("A", "a"), 0);  // equal ignoring case: exact bytes decide
  EXPECT_EQ(compareLines("abc", "abc"), 0);
  EXPECT_LT(compareLines("ab", "abc"), 0);
}

TEST(TextList, TimeStampedLinesStayInArrivalOrderAndLateOnesSortIn) {
  TextList list(TextList::Order::Sorted);
  // The lines are added from std::string_view; "2", which arrives late, sorts in between.
  list.add(std::string_view("0000000001.0000 -- 181 -- 01   "));
  list.add(std::string_view("0000000003.0000 -- 181 -- 03   "));
  list.add(std::string_view("0000000002.0000 -- 181 -- 02   "));
  EXPECT_EQ(list.at(0).left(15), "0000000001.0000");
  EXPECT_EQ(list.at(1).left(15), "0000000002.0000");
  EXPECT_EQ(list.at(2).left(15), "0000000003.0000");
}

TEST(TextList, RemoveReplaceAndClear) {
  TextList list(TextList::Order::Unsorted);
  for (const char *line : {"one", "two", "three"})
    list.add(QString::fromLatin1(line));
  // In an unsorted list replace keeps the row and returns it. An index out of range gives -1 from
  // replace, false from removeAt and an empty QString from at, while insert past the end lands at
  // the last row, 3.
  EXPECT_EQ(list.replace(1, QStringLiteral("TWO")), 1);
  EXPECT_TRUE(list.removeAt(0));
  EXPECT_FALSE(list.removeAt(5));
  EXPECT_FALSE(list.removeAt(-1));
  EXPECT_EQ(list.lines(), QStringList({"TWO", "three"}));
  EXPECT_EQ(list.insert(0, QStringLiteral("zero")), 0);
  EXPECT_EQ(list.insert(99, QStringLiteral("last")), 3);
  EXPECT_EQ(list.lines(), QStringList({"zero", "TWO", "three", "last"}));
  EXPECT_EQ(list.replace(4, QStringLiteral("x")), -1);
  EXPECT_EQ(list.at(4), QString());
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_TRUE(list.isEmpty());
  // clear releases the storage too, so memoryBytes drops to 0.
  EXPECT_EQ(list.memoryBytes(), 0u);
}

TEST(TextList, ReplacingInASortedListMovesTheLineToItsPlace) {
  TextList list(TextList::Order::Sorted);
  for (const char *line : {"b", "c", "d"})
    list.add(QString::fromLatin1(line));
  // "b" replaced by "e" moves from row 0 to row 2, and insert ignores its position in a sorted
  // list.
  EXPECT_EQ(list.replace(0, QStringLiteral("e")), 2);
  EXPECT_EQ(list.lines(), QStringList({"c", "d", "e"}));
  // A sorted list has no positions of its own choosing: insert sorts too.
  EXPECT_EQ(list.insert(3, QStringLiteral("a")), 0);
}

TEST(TextList, NonAsciiTextRoundTrips) {
  TextList list(TextList::Order::Unsorted);
  const QString line = QStringLiteral("201 - 1 - 0A   :Ventil \u00e4\u00f6\u00fc \u6c34");
  list.add(line);
  EXPECT_EQ(list.at(0), line);
  // The width counts QString UTF-16 units, the same as line.size().
  EXPECT_EQ(list.widestLineChars(), line.size());
}

TEST(TextList, ManyRemovalsKeepTheRemainingLinesIntact) {
  // Removals leave unused bytes behind until the buffer is compacted; the
  // remaining lines must survive the compaction unchanged.
  TextList list(TextList::Order::Sorted);
  for (int i = 0; i < 5000; ++i)
    list.add(QString::asprintf("line %05d with some padding", i));
  for (int i = 0; i < 4000; ++i)
    list.removeAt(0);
  ASSERT_EQ(list.count(), 1000);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(list.at(i), QString::asprintf("line %05d with some padding", 4000 + i));
  }
  // 1000 lines of 27 characters stay; the bound of 40 bytes per original line checks that the
  // removed lines' bytes are not all still held.
  EXPECT_LT(list.memoryBytes(), 5000u * 40u);
}

TEST(TextList, AddingALineTakenFromTheListItselfIsSafe) {
  TextList list(TextList::Order::Sorted);
  list.add(QStringLiteral("0000000001.0000  --  01   "));
  for (int i = 0; i < 200; ++i)
    list.add(list.view(list.count() - 1));  // buffer grows meanwhile
  EXPECT_EQ(list.count(), 201);
  EXPECT_EQ(list.at(200), QStringLiteral("0000000001.0000  --  01   "));
}

// Removing the 9-character line leaves 5 as the widest; replacing "12345" with "1" leaves "123",
// 3.
TEST(TextList, WidestLineFollowsAdditionsAndRemovals) {
  TextList list(TextList::Order::Unsorted);
  EXPECT_EQ(list.widestLineChars(), 0);
  list.add(QStringLiteral("12345"));
  list.add(QStringLiteral("123456789"));
  list.add(QStringLiteral("123"));
  EXPECT_EQ(list.widestLineChars(), 9);
  list.removeAt(1);
  EXPECT_EQ(list.widestLineChars(), 5);
  list.replace(0, QStringLiteral("1"));
  EXPECT_EQ(list.widestLineChars(), 3);
}

// Records the notifications a list sends.
struct Recorder : TextListObserver {
  QStringList events;
  // Keeps the list passed to listDestroyed, to compare with its address after reset.
  TextList *destroyed = nullptr;
  void lineAboutToBeInserted(TextList &, int row) override {
    events << QString("-ins %1").arg(row);
  }
  void lineInserted(TextList &, int row) override { events << QString("ins %1").arg(row); }
  void lineAboutToBeRemoved(TextList &, int row) override { events << QString("-rm %1").arg(row); }
  void lineRemoved(TextList &, int row) override { events << QString("rm %1").arg(row); }
  void lineChanged(TextList &, int row) override { events << QString("chg %1").arg(row); }
  void listAboutToBeCleared(TextList &) override { events << "-clr"; }
  void listCleared(TextList &) override { events << "clr"; }
  void listDestroyed(TextList &list) override { destroyed = &list; }
};

TEST(TextList, ObserversHearEveryChangeAndTheDestruction) {
  Recorder recorder;
  auto list = std::make_unique<TextList>(TextList::Order::Unsorted);
  list->addObserver(&recorder);
  list->add(QStringLiteral("a"));
  list->add(QStringLiteral("b"));
  list->replace(0, QStringLiteral("c"));
  list->removeAt(1);
  list->clear();
  // Each insert and remove comes as an about-to and a done call with the same row. Replace in an
  // unsorted list sends only chg, and clear sends -clr and clr with no per-row removals.
  EXPECT_EQ(recorder.events, QStringList({"-ins 0", "ins 0", "-ins 1", "ins 1", "chg 0", "-rm 1",
                                          "rm 1", "-clr", "clr"}));
  TextList *address = list.get();
  list.reset();
  EXPECT_EQ(recorder.destroyed, address);
}

}  // namespace
}  // namespace hvx
