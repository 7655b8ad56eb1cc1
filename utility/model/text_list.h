// A list of text lines, sorted or in insertion order: the storage behind every
// message list of the network table (received messages, prepared messages,
// histories, SDO requests and responses, EMCY lines).
//
// Lines are stored packed: the UTF-8 bytes of all lines in one growing buffer
// plus an 8-byte entry per line, so a line costs its length plus 8 bytes
// instead of a QString per line.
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
#include <string_view>
#include <vector>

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
  int count() const { return static_cast<int>(entries_.size()); }
  bool isEmpty() const { return entries_.empty(); }

  // Adds a line: at its sorted place (binary search; constant time when it
  // sorts last) or at the end of an unsorted list. Returns its row.
  int add(std::string_view utf8);
  int add(const QString &line);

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
  // Raw bytes of `row`, valid until the next change of the list.
  std::string_view view(int row) const;
  QStringList lines() const;

  // Number of characters of the widest line (for the list's horizontal
  // extent); 0 when empty.
  int widestLineChars() const;

  // Bytes the list holds on the heap for its lines (buffer and entries,
  // allocated capacity included).
  std::size_t memoryBytes() const;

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

  std::string_view bytesOf(const Entry &entry) const;
  int sortedRow(std::string_view line) const;
  Entry store(std::string_view line);
  void dropBytes(const Entry &entry);
  void compactIfWasteful();
  void insertEntry(int row, Entry entry);

  Order order_;
  std::vector<char> bytes_;      // UTF-8 text of all lines, no separators
  std::vector<Entry> entries_;   // one per line, in list order
  std::size_t unusedBytes_ = 0;  // bytes of removed or replaced lines
  mutable int widest_ = 0;
  mutable bool widestKnown_ = true;
  std::vector<TextListObserver *> observers_;
};

// Compares two lines in the order of a sorted TextList (<0, 0, >0).
int compareLines(std::string_view a, std::string_view b);

}  // namespace hvx

#endif
