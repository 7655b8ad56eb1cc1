#include "model/text_list.h"

#include <algorithm>
#include <string>

namespace hvx {

namespace {

unsigned char foldAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

// Characters of a UTF-8 text: every byte that does not continue a sequence.
int charCount(std::string_view text) {
  int n = 0;
  for (char c : text) {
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

int compareLines(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = foldAscii(static_cast<unsigned char>(a[i]));
    const unsigned char y = foldAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Equal ignoring case: fall back to the exact bytes so the order is total.
  const int exact = a.compare(b);
  return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

TextList::TextList(Order order) : order_(order) {}

TextList::~TextList() {
  // Observers detach themselves in listDestroyed; hand them a copy.
  const std::vector<TextListObserver *> observers = std::move(observers_);
  observers_.clear();
  for (TextListObserver *observer : observers)
    observer->listDestroyed(*this);
}

std::string_view TextList::bytesOf(const Entry &entry) const {
  return std::string_view(bytes_.data() + entry.offset, entry.length);
}

TextList::Entry TextList::store(std::string_view line) {
  line = clampLine(line);
  // A line taken from this very list would dangle when the buffer grows.
  const char *begin = bytes_.data();
  if (!line.empty() && line.data() >= begin && line.data() < begin + bytes_.size()) {
    const std::string copy(line);
    return store(copy);
  }
  Entry entry{};
  entry.offset = bytes_.size();
  entry.length = line.size();
  bytes_.insert(bytes_.end(), line.begin(), line.end());
  const int chars = charCount(line);
  if (widestKnown_ && chars > widest_) widest_ = chars;
  return entry;
}

void TextList::dropBytes(const Entry &entry) {
  unusedBytes_ += entry.length;
  if (widestKnown_ && charCount(bytesOf(entry)) >= widest_) widestKnown_ = false;
}

// Rewrites the buffer without the bytes of removed lines once they are more
// than half of it, so removals and replacements cost amortised constant time.
void TextList::compactIfWasteful() {
  if (unusedBytes_ < 4096 || unusedBytes_ * 2 < bytes_.size()) return;
  std::vector<char> packed;
  packed.reserve(bytes_.size() - unusedBytes_);
  for (Entry &entry : entries_) {
    const std::string_view text = bytesOf(entry);
    entry.offset = packed.size();
    packed.insert(packed.end(), text.begin(), text.end());
  }
  bytes_ = std::move(packed);
  unusedBytes_ = 0;
}

int TextList::sortedRow(std::string_view line) const {
  // Fast path: time-stamped lines arrive in order and sort last.
  if (entries_.empty() || compareLines(line, bytesOf(entries_.back())) >= 0) {
    return count();
  }
  // Upper bound: after every line that sorts equal, so duplicates keep
  // their insertion order.
  auto it = std::upper_bound(entries_.begin(), entries_.end(), line,
                             [this](std::string_view text, const Entry &entry) {
                               return compareLines(text, bytesOf(entry)) < 0;
                             });
  return static_cast<int>(it - entries_.begin());
}

void TextList::insertEntry(int row, Entry entry) {
  std::vector<TextListObserver *> observers = observers_;
  for (TextListObserver *observer : observers)
    observer->lineAboutToBeInserted(*this, row);
  entries_.insert(entries_.begin() + row, entry);
  observers = observers_;
  for (TextListObserver *observer : observers)
    observer->lineInserted(*this, row);
}

int TextList::add(std::string_view utf8) {
  utf8 = clampLine(utf8);
  const int row = isSorted() ? sortedRow(utf8) : count();
  insertEntry(row, store(utf8));
  return row;
}

int TextList::add(const QString &line) {
  const QByteArray utf8 = line.toUtf8();
  return add(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

int TextList::insert(int row, const QString &line) {
  if (isSorted()) return add(line);
  row = std::clamp(row, 0, count());
  const QByteArray utf8 = line.toUtf8();
  insertEntry(row,
              store(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
  return row;
}

int TextList::replace(int row, const QString &line) {
  if (row < 0 || row >= count()) return -1;
  if (isSorted()) {
    removeAt(row);
    return add(line);
  }
  const QByteArray utf8 = line.toUtf8();
  dropBytes(entries_[row]);
  entries_[row] = store(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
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
  dropBytes(entries_[row]);
  entries_.erase(entries_.begin() + row);
  if (entries_.empty()) {
    bytes_.clear();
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
  // its buffers.
  std::vector<char>().swap(bytes_);
  std::vector<Entry>().swap(entries_);
  unusedBytes_ = 0;
  widest_ = 0;
  widestKnown_ = true;
  observers = observers_;
  for (TextListObserver *observer : observers)
    observer->listCleared(*this);
}

std::string_view TextList::view(int row) const {
  if (row < 0 || row >= count()) return {};
  return bytesOf(entries_[row]);
}

QString TextList::at(int row) const {
  const std::string_view text = view(row);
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
    widest_ = 0;
    for (const Entry &entry : entries_)
      widest_ = std::max(widest_, charCount(bytesOf(entry)));
    widestKnown_ = true;
  }
  return widest_;
}

std::size_t TextList::memoryBytes() const {
  return bytes_.capacity() + entries_.capacity() * sizeof(Entry) +
         observers_.capacity() * sizeof(TextListObserver *);
}

void TextList::addObserver(TextListObserver *observer) {
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
    observers_.push_back(observer);
  }
}

void TextList::removeObserver(TextListObserver *observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace hvx
