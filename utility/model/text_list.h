// A list of text lines, sorted or in insertion order: the storage behind every
// message list of the network table (received messages, prepared messages,
// histories, SDO requests and responses, EMCY lines).
//
// Lines are stored packed: the UTF-8 bytes of all lines in one growing buffer
// plus an 8-byte entry per line, so a line costs its length plus 8 bytes
// instead of a QString per line.
//
// A received message is not kept as text at all: addReceived() adds a row
// that refers to its record in a ReceivedStore (4 bytes a row), and the line
// is formatted whenever it is read. A list that holds such rows keeps a
// 4-byte row per line (bit 31 set: a record index; else the index of a text
// entry), so text and record rows may be mixed.
//
// Order of a sorted list: lines compare letter by letter ignoring the case of
// ASCII letters, like an alphabetically sorted list box; lines equal in that
// sense are ordered by their bytes, and exact duplicates keep insertion order.
// Time-stamped lines start with a fixed-width number, so this order is their
// arrival order, and a line that sorts last is appended in constant time.
//
// Views follow a list through TextListObserver (TextListModel is one). A list
// tells its observers before it is destroyed, so no view ever reads a list
// that is gone.
//
// Thread contract: a TextList and its observers are used from one thread
// only (the user-interface thread); nothing here locks.
#ifndef HVX_UTILITY_MODEL_TEXT_LIST_H
#define HVX_UTILITY_MODEL_TEXT_LIST_H

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/line_order.h"
#include "model/received_store.h"

namespace hvx {

class TextList;

// Receives the changes of a TextList. The "about to" calls come before the
// list changes, the others after it.
class TextListObserver {
 public:
  virtual ~TextListObserver() = default;
  // One line goes to / went to `row` (row == count() - 1 afterwards for an
  // append).
  virtual void lineAboutToBeInserted(TextList &list, int row) = 0;
  virtual void lineInserted(TextList &list, int row) = 0;
  virtual void lineAboutToBeRemoved(TextList &list, int row) = 0;
  virtual void lineRemoved(TextList &list, int row) = 0;
  // The text of `row` changed in place (unsorted lists only).
  virtual void lineChanged(TextList &list, int row) = 0;
  // clear(): every line goes.
  virtual void listAboutToBeCleared(TextList &list) = 0;
  virtual void listCleared(TextList &list) = 0;
  // The list is being destroyed; the observer must forget it. The observer
  // is detached already when this is called.
  virtual void listDestroyed(TextList &list) = 0;
};

class TextList {
 public:
  enum class Order { Unsorted, Sorted };

  explicit TextList(Order order);
  ~TextList();  // tells every observer (listDestroyed)
  TextList(const TextList &) = delete;
  TextList &operator=(const TextList &) = delete;

  bool isSorted() const { return order_ == Order::Sorted; }
  int count() const { return static_cast<int>(recordMode_ ? rows_.size() : entries_.size()); }
  bool isEmpty() const { return count() == 0; }

  // Adds a line: at its sorted place (binary search; constant time when it
  // sorts last) or at the end of an unsorted list. Returns its row.
  int add(std::string_view utf8);
  int add(const QString &line);

  // Adds the received message `index` of `store` as a line in `format`, at
  // the place add() would give that line. A list refers to one store in one
  // format: a record of another store, or in another format, is added as
  // its text. Returns the row.
  int addReceived(const std::shared_ptr<ReceivedStore> &store, std::uint32_t index,
                  ReceivedFormat format);

  // Unsorted lists: inserts at `row` (clamped to 0..count()). Sorted lists
  // ignore `row` and add the line at its sorted place. Returns the row.
  int insert(int row, const QString &line);

  // Replaces the text of `row`. A sorted list moves the line to its sorted
  // place (remove, then add). Returns the line's row afterwards, or -1 if
  // `row` is out of range.
  int replace(int row, const QString &line);

  // Removes `row`; out-of-range rows are ignored. Returns true if removed.
  bool removeAt(int row);
  void clear();

  // Text of `row` (0 <= row < count()); an empty string when out of range.
  QString at(int row) const;
  // Raw bytes of `row`, valid until the next change of the list or the next
  // view() (a received message's line is formatted into a buffer).
  std::string_view view(int row) const;
  QStringList lines() const;

  // Number of characters of the widest line (for the list's horizontal
  // extent); 0 when empty.
  int widestLineChars() const;

  // Bytes the list holds on the heap for its lines (buffer, entries and
  // rows, allocated capacity included; not the records of a ReceivedStore).
  std::size_t memoryBytes() const;
  // The store this list's received rows refer to (nullptr when none).
  const ReceivedStore *receivedStore() const { return store_.get(); }

  void addObserver(TextListObserver *observer);
  void removeObserver(TextListObserver *observer);
  std::size_t observerCount() const { return observers_.size(); }

  // Longest line kept; longer input is cut at a character boundary.
  static constexpr std::size_t kMaxLineBytes = (std::size_t{1} << 24) - 1;

 private:
  struct Entry {
    std::uint64_t offset : 40;
    std::uint64_t length : 24;
  };

  static constexpr std::uint32_t kRecordRow = 0x80000000u;

  std::string_view bytesOf(const Entry &entry) const;
  // Text of `row`; a record row is formatted into `buffer`.
  std::string_view lineOf(int row, std::string &buffer) const;
  int charsOf(int row) const;
  int sortedRow(std::string_view line) const;
  int sortedRecordRow(const ReceivedMessage &message) const;
  Entry store(std::string_view line);
  void dropRow(int row);
  void compactIfWasteful();
  void enterRecordMode();
  void insertRow(int row, Entry entry);
  void insertRecordRow(int row, std::uint32_t index);
  void notifyInsert(int row, bool after);
  void releaseRecords();

  Order order_;
  std::vector<char> bytes_;  // UTF-8 text of all lines, no separators
  // Text mode: one entry per line, in list order. Record mode: the text
  // rows' entries, in any order (rows_ says which row is which).
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> rows_;  // record mode: one per line, in list order
  bool recordMode_ = false;
  std::shared_ptr<ReceivedStore> store_;
  ReceivedFormat format_ = ReceivedFormat::PdoLine;
  std::size_t recordRows_ = 0;   // rows that hold a reference to store_
  std::size_t unusedBytes_ = 0;  // bytes of removed or replaced lines
  mutable int widest_ = 0;
  mutable bool widestKnown_ = true;
  mutable std::string viewBuffer_;    // view()'s text of a record row
  mutable std::string formatBuffer_;  // at() and comparisons
  std::vector<TextListObserver *> observers_;
};

}  // namespace hvx

#endif
