/*
 * Stores TextList lines in two modes. In text mode entries_ holds one offset/length per line into
 * the shared bytes_ buffer. Record mode is entered on the first addReceived; there rows_ gives
 * list order, and each row is either an entries_ index or a ReceivedStore record index tagged with
 * kRecordRow. Changes go through store, insertRow or insertRecordRow, dropRow and
 * compactIfWasteful, bracketed by observer calls made on a copy of observers_. The widest-line
 * cache is raised on each insert, marked unknown when the widest row may leave, and recomputed
 * lazily. Each record row holds one store reference, released on removal, clear or destruction.
 */
#include "model/text_list.h"

#include <algorithm>
#include <string>

namespace hvx {

namespace {

// Characters of a UTF-8 text: every byte that does not continue a sequence.
int charCount(std::string_view text) {
  int n = 0;
  for (char c : text) {
    // Counts every byte that is not a continuation byte (10xxxxxx), so a two-byte character counts
    // once.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::string_view clampLine(std::string_view line) {
  if (line.size() <= TextList::kMaxLineBytes) return line;
  std::size_t size = TextList::kMaxLineBytes;
  // Do not split a multi-byte character.
  while (size > 0 && (static_cast<unsigned char>(line[size]) & 0xC0) == 0x80)
    --size;
  return line.substr(0, size);
}

}  // namespace

TextList::TextList(Order order) : order_(order) {}

TextList::~TextList() {
  // Observers detach themselves in listDestroyed; hand them a copy.
  const std::vector<TextListObserver *> observers = std::move(observers_);
  observers_.clear();
  for (TextListObserver *observer : observers)
    observer->listDestroyed(*this);
  // Drops the store references held by record rows, after the observers have let go of the list.
  releaseRecords();
}

std::string_view TextList::bytesOf(const Entry &entry) const {
  return std::string_view(bytes_.data() + entry.offset, entry.length);
}

std::string_view TextList::lineOf(int row, std::string &buffer) const {
  if (!recordMode_) return bytesOf(entries_[row]);
  const std::uint32_t r = rows_[row];
  // In record mode a row without bit 31 is an entries_ index, not a row number, because entries_
  // is unordered there.
  if ((r & kRecordRow) == 0) return bytesOf(entries_[r]);
  buffer.clear();
  // The returned view points into buffer and stays valid only until something next formats into
  // that buffer.
  appendReceivedLine(buffer, store_->at(r & ~kRecordRow), format_);
  return buffer;
}

int TextList::charsOf(int row) const {
  // Record rows get their character count from the store's record directly instead of formatting
  // the line.
  if (recordMode_ && (rows_[row] & kRecordRow) != 0)
    return receivedLineChars(store_->at(rows_[row] & ~kRecordRow), format_);
  return charCount(lineOf(row, formatBuffer_));
}

TextList::Entry TextList::store(std::string_view line) {
  line = clampLine(line);
  // A line taken from this very list would dangle when the buffer grows.
  const char *begin = bytes_.data();
  if (!line.empty() && line.data() >= begin && line.data() < begin + bytes_.size()) {
    const std::string copy(line);
    // The copy's bytes lie outside bytes_, so this recursion goes only one level deep.
    return store(copy);
  }
  Entry entry{};
  entry.offset = bytes_.size();
  entry.length = line.size();
  bytes_.insert(bytes_.end(), line.begin(), line.end());
  const int chars = charCount(line);
  // Only a known maximum is raised; an unknown one is recomputed by widestLineChars anyway.
  if (widestKnown_ && chars > widest_) widest_ = chars;
  return entry;
}

// Forgets what `row` holds before it is removed or replaced: its bytes
// become unused, its record reference is released.
void TextList::dropRow(int row) {
  const int chars = charsOf(row);
  // Uses >= because this row may be the only widest one. Removing it could leave the cached value
  // too large, so the cache is marked unknown.
  if (widestKnown_ && chars >= widest_) widestKnown_ = false;
  if (!recordMode_) {
    unusedBytes_ += entries_[row].length;
    return;
  }
  const std::uint32_t r = rows_[row];
  if ((r & kRecordRow) != 0) {
    --recordRows_;
    // Releases the one store reference this row took in insertRecordRow.
    store_->release();
  } else {
    // In record mode the Entry stays in entries_ until compaction, so its size counts as waste
    // too.
    unusedBytes_ += entries_[r].length + sizeof(Entry);
  }
}

// Rewrites the buffer without the bytes of removed lines once they are more
// than half of it, so removals and replacements cost amortised constant time.
void TextList::compactIfWasteful() {
  // Below 4096 unused bytes nothing happens. With 5000 unused of 9000 the buffer compacts (10000
  // >= 9000); with 5000 of 12000 it does not.
  if (unusedBytes_ < 4096 || unusedBytes_ * 2 < bytes_.size()) return;
  std::vector<char> packed;
  packed.reserve(bytes_.size() - std::min(unusedBytes_, bytes_.size()));
  auto keep = [&](Entry &entry) {
    const std::string_view text = bytesOf(entry);
    // Each kept line's offset becomes its position in the packed buffer, so lines end up
    // contiguous in list order.
    entry.offset = packed.size();
    packed.insert(packed.end(), text.begin(), text.end());
  };
  if (!recordMode_) {
    for (Entry &entry : entries_)
      keep(entry);
  } else {
    // Only the entries of text rows still in the list survive.
    std::vector<Entry> kept;
    for (std::uint32_t &r : rows_) {
      if ((r & kRecordRow) != 0) continue;
      Entry entry = entries_[r];
      keep(entry);
      // The text row is renumbered to its new index in the rebuilt entries_.
      r = static_cast<std::uint32_t>(kept.size());
      kept.push_back(entry);
    }
    entries_ = std::move(kept);
  }
  bytes_ = std::move(packed);
  unusedBytes_ = 0;
}

void TextList::enterRecordMode() {
  if (recordMode_) return;
  // Every existing line is a text row, so row i refers to entry i and list order is kept.
  rows_.resize(entries_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i)
    rows_[i] = static_cast<std::uint32_t>(i);
  recordMode_ = true;
}

void TextList::releaseRecords() {
  // Drops every record-row reference in one call.
  if (store_ && recordRows_ > 0) store_->release(recordRows_);
  recordRows_ = 0;
}

// Upper bound: after every line that sorts equal, so duplicates keep their
// insertion order. `compare(row)` compares the new line with `row`. Lines
// usually arrive in order and sort last: that is checked first.
template <typename Compare>
static int upperBoundRow(int count, Compare compare) {
  // The loop looks in [0, count-1] for the first row the new line sorts before. Tracing rows
  // a,b,b,c with new b: c is greater, then mid 1 is equal so low=2, then mid 2 is equal so low=3.
  // The result is 3, after both b rows.
  if (count == 0 || compare(count - 1) >= 0) return count;
  int low = 0;
  int high = count - 1;
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (compare(mid) < 0) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return low;
}

int TextList::sortedRow(std::string_view line) const {
  return upperBoundRow(count(),
                       [&](int row) { return compareLines(line, lineOf(row, formatBuffer_)); });
}

int TextList::sortedRecordRow(const ReceivedMessage &message) const {
  std::string line;  // the new line's text, made only if a text row needs it
  return upperBoundRow(count(), [&](int row) {
    const std::uint32_t r = rows_[row];
    if ((r & kRecordRow) != 0)
      return compareReceived(message, store_->at(r & ~kRecordRow), format_);
    // The new message is formatted at most once, at the first text row compared; record rows
    // compare through compareReceived without making text.
    if (line.empty()) appendReceivedLine(line, message, format_);
    return compareLines(line, bytesOf(entries_[r]));
  });
}

void TextList::notifyInsert(int row, bool after) {
  // Works on a copy so that observers may add or remove themselves during the calls.
  const std::vector<TextListObserver *> observers = observers_;
  for (TextListObserver *observer : observers) {
    if (after) {
      observer->lineInserted(*this, row);
    } else {
      observer->lineAboutToBeInserted(*this, row);
    }
  }
}

void TextList::insertRow(int row, Entry entry) {
  notifyInsert(row, false);
  if (recordMode_) {
    // The new text entry is appended to entries_ and its index goes into rows_, since entries_
    // order does not matter in record mode.
    rows_.insert(rows_.begin() + row, static_cast<std::uint32_t>(entries_.size()));
    entries_.push_back(entry);
  } else {
    entries_.insert(entries_.begin() + row, entry);
  }
  notifyInsert(row, true);
}

void TextList::insertRecordRow(int row, std::uint32_t index) {
  notifyInsert(row, false);
  // Grow by a quarter, not double: the rows are most of what a received message
  // costs besides its record.
  if (rows_.size() == rows_.capacity()) rows_.reserve(rows_.size() + rows_.size() / 4 + 64);
  rows_.insert(rows_.begin() + row, index | kRecordRow);
  ++recordRows_;
  // Each record row holds one store reference, released later in dropRow or releaseRecords.
  store_->retain();
  notifyInsert(row, true);
}

int TextList::add(std::string_view utf8) {
  // The line is clamped before the search so that its position matches the text actually stored.
  utf8 = clampLine(utf8);
  const int row = isSorted() ? sortedRow(utf8) : count();
  insertRow(row, store(utf8));
  return row;
}

int TextList::add(const QString &line) {
  const QByteArray utf8 = line.toUtf8();
  return add(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

int TextList::addReceived(const std::shared_ptr<ReceivedStore> &store, std::uint32_t index,
                          ReceivedFormat format) {
  if (!store || index >= store->count()) return -1;
  const ReceivedMessage &message = store->at(index);
  if (recordRows_ > 0 && (store != store_ || format != format_)) {
    std::string line;
    appendReceivedLine(line, message, format);
    return add(line);
  }
  // Reached with no record rows left or with the same store and format, so store_ and format_ can
  // be taken over freely.
  store_ = store;
  format_ = format;
  enterRecordMode();
  const int row = isSorted() ? sortedRecordRow(message) : count();
  const int chars = receivedLineChars(message, format_);
  if (widestKnown_ && chars > widest_) widest_ = chars;
  insertRecordRow(row, index);
  return row;
}

int TextList::insert(int row, const QString &line) {
  if (isSorted()) return add(line);
  row = std::clamp(row, 0, count());
  const QByteArray utf8 = line.toUtf8();
  insertRow(row, store(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
  return row;
}

int TextList::replace(int row, const QString &line) {
  if (row < 0 || row >= count()) return -1;
  if (isSorted()) {
    // For a sorted list, observers see a removal and an insertion here, never lineChanged.
    removeAt(row);
    return add(line);
  }
  const QByteArray utf8 = line.toUtf8();
  // dropRow runs while the row still holds its old text, so the widest cache and unusedBytes_
  // account for that text.
  dropRow(row);
  const Entry entry =
      store(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
  if (!recordMode_) {
    entries_[row] = entry;
  } else if ((rows_[row] & kRecordRow) != 0) {
    // A record row that becomes text gets a new entries_ slot; dropRow already released its store
    // reference.
    rows_[row] = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(entry);
  } else {
    // A text row in record mode reuses its entries_ slot; dropRow counted the old bytes as unused.
    entries_[rows_[row]] = entry;
  }
  compactIfWasteful();
  const std::vector<TextListObserver *> observers = observers_;
  for (TextListObserver *observer : observers)
    observer->lineChanged(*this, row);
  return row;
}

bool TextList::removeAt(int row) {
  if (row < 0 || row >= count()) return false;
  std::vector<TextListObserver *> observers = observers_;
  for (TextListObserver *observer : observers)
    observer->lineAboutToBeRemoved(*this, row);
  dropRow(row);
  if (recordMode_) {
    rows_.erase(rows_.begin() + row);
  } else {
    entries_.erase(entries_.begin() + row);
  }
  // An emptied list returns to text mode with empty buffers, so the next add starts at offset 0.
  if (count() == 0) {
    bytes_.clear();
    entries_.clear();
    rows_.clear();
    recordMode_ = false;
    unusedBytes_ = 0;
  }
  compactIfWasteful();
  observers = observers_;
  for (TextListObserver *observer : observers)
    observer->lineRemoved(*this, row);
  return true;
}

void TextList::clear() {
  std::vector<TextListObserver *> observers = observers_;
  for (TextListObserver *observer : observers)
    observer->listAboutToBeCleared(*this);
  // Give the memory back: a cleared list of a million lines should not keep
  // its buffers (nor the records only it referred to).
  releaseRecords();
  // Swapping with empty vectors frees their capacity, which clear() would keep.
  std::vector<char>().swap(bytes_);
  std::vector<Entry>().swap(entries_);
  std::vector<std::uint32_t>().swap(rows_);
  recordMode_ = false;
  unusedBytes_ = 0;
  widest_ = 0;
  // An empty list's widest value is exactly 0, so it is known.
  widestKnown_ = true;
  observers = observers_;
  for (TextListObserver *observer : observers)
    observer->listCleared(*this);
}

std::string_view TextList::view(int row) const {
  if (row < 0 || row >= count()) return {};
  // view() formats into its own buffer, so at() and comparisons, which use formatBuffer_, do not
  // overwrite the text it returned.
  return lineOf(row, viewBuffer_);
}

QString TextList::at(int row) const {
  if (row < 0 || row >= count()) return {};
  const std::string_view text = lineOf(row, formatBuffer_);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList TextList::lines() const {
  QStringList result;
  result.reserve(count());
  for (int row = 0; row < count(); ++row)
    result.append(at(row));
  return result;
}

int TextList::widestLineChars() const {
  if (!widestKnown_) {
    // Recomputed over every row only after a removal or replacement may have taken away the widest
    // line.
    widest_ = 0;
    for (int row = 0; row < count(); ++row)
      widest_ = std::max(widest_, charsOf(row));
    widestKnown_ = true;
  }
  return widest_;
}

std::size_t TextList::memoryBytes() const {
  return bytes_.capacity() + entries_.capacity() * sizeof(Entry) +
         rows_.capacity() * sizeof(std::uint32_t) +
         observers_.capacity() * sizeof(TextListObserver *);
}

void TextList::addObserver(TextListObserver *observer) {
  // Null and already-added observers are skipped, so each observer is called once per change.
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
    observers_.push_back(observer);
  }
}

void TextList::removeObserver(TextListObserver *observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace hvx
