/*
 * Implements the compact message store and the line helpers that let lists size and sort lines
 * without formatting them. Records sit in chunks of kChunkRecords, addressed by index /
 * kChunkRecords and index % kChunkRecords. append grows the store one chunk at a time. release
 * drops every chunk once the lists' reference count reaches zero.
 */
#include "model/received_store.h"

#include <algorithm>

#include "model/line_format.h"
#include "model/line_order.h"

namespace hvx {

namespace {

std::uint64_t stampUnits(const ReceivedMessage &m) {
  return (static_cast<std::uint64_t>(m.timeHigh) << 32) | m.timeLow;
}

// Stamps below this have the stamp text's usual ten integer digits.
constexpr std::uint64_t kTenDigitUnits = 100000000000000ULL;  // 10^10 s in 0.1 ms

int decimalDigits(std::uint64_t value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

int hexDigits(unsigned value) {
  int digits = 1;
  while (value >= 16) {
    value /= 16;
    ++digits;
  }
  return digits;
}

}  // namespace

void appendReceivedLine(std::string &out, const ReceivedMessage &m, ReceivedFormat format) {
  if (format == ReceivedFormat::PdoLine) {
    appendTxPdoLine(out, m.timeHigh, m.timeLow, m.length, m.data);
  } else {
    appendTxNodeLine(out, m.timeHigh, m.timeLow, m.cobId, m.length, m.data);
  }
}

int receivedLineChars(const ReceivedMessage &m, ReceivedFormat format) {
  // Stamp seconds are the units divided by 10000, at least ten integer digits wide, plus 5
  // characters. Each data byte takes 5 characters, and empty data takes 2. Example: 123456789
  // units is 12345 s, 5 digits raised to 10, so the stamp is 15. A node line with COB-ID 0x181 and
  // 2 bytes is then 15 + 4 + 3 + 4 + 10 = 36.
  const int stamp = std::max(10, decimalDigits(stampUnits(m) / 10000)) + 5;
  const int length = std::min<int>(m.length, kPdoDataBytes);
  const int data = length == 0 ? 2 : 5 * length;
  if (format == ReceivedFormat::PdoLine) return stamp + 6 + data;
  return stamp + 4 + std::max(3, hexDigits(m.cobId)) + 4 + data;
}

int compareReceived(const ReceivedMessage &a, const ReceivedMessage &b, ReceivedFormat format) {
  const std::uint64_t x = stampUnits(a);
  const std::uint64_t y = stampUnits(b);
  // Stamp texts of equal width order as their numbers, and two different
  // stamps decide the order of their lines.
  if (x != y && x < kTenDigitUnits && y < kTenDigitUnits) return x < y ? -1 : 1;
  // Equal stamps, or a stamp wide enough to widen its text, leave the order to the full lines
  // under compareLines.
  std::string lineA;
  std::string lineB;
  appendReceivedLine(lineA, a, format);
  appendReceivedLine(lineB, b, format);
  return compareLines(lineA, lineB);
}

std::optional<std::uint32_t> ReceivedStore::append(const ReceivedMessage &message) {
  // The 2^31 cap keeps every index within the 31 bits a list row stores.
  if (count_ >= kMaxRecords) return std::nullopt;
  // A chunk is added only when the last one is exactly full. Example: at count_ 4096 with one
  // chunk, a second chunk is added and the record goes to [1][0]. The chunk's records start
  // uninitialised; each is assigned before its index is handed out.
  if (count_ == chunks_.size() * kChunkRecords)
    chunks_.push_back(std::make_unique_for_overwrite<ReceivedMessage[]>(kChunkRecords));
  const auto index = static_cast<std::uint32_t>(count_);
  chunks_[count_ / kChunkRecords][count_ % kChunkRecords] = message;
  ++count_;
  return index;
}

void ReceivedStore::release(std::size_t n) {
  // The clamp makes an over-release leave zero instead of wrapping the unsigned count.
  refs_ -= std::min(n, refs_);
  if (refs_ > 0) return;
  // Swapping with an empty vector also frees the pointer array's capacity. Resetting count_ makes
  // the next append start a fresh chunk 0.
  std::vector<std::unique_ptr<ReceivedMessage[]>>().swap(chunks_);
  count_ = 0;
}

std::size_t ReceivedStore::memoryBytes() const {
  // Whole chunks are counted even when the last is partly filled, plus the pointer vector's
  // capacity.
  return chunks_.size() * kChunkRecords * sizeof(ReceivedMessage) +
         chunks_.capacity() * sizeof(chunks_[0]);
}

}  // namespace hvx
