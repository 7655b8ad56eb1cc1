// Received PDO messages of one node, each kept once as a compact record.
//
// A received message appears in two lists: the node's list and the list of
// the transmit PDO it belongs to, in two line formats. Both lists refer to
// the same record (TextList::addReceived) and format the line only when it
// is shown or exported, so a message costs its 20-byte record plus a 4-byte
// row in each list, instead of two lines of text.
//
// Records are kept in chunks: the store never moves a record and never copies
// a million of them at once while it grows. Lists count their references
// (retain/release); when the last reference goes, the records go with it
// (cleared lists give their memory back). A record that only some lists
// dropped stays until every list that held it has dropped it or is gone.
//
// Thread contract: user-interface thread only (like the lists).
#ifndef HVX_UTILITY_MODEL_RECEIVED_STORE_H
#define HVX_UTILITY_MODEL_RECEIVED_STORE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hvx {

struct ReceivedMessage {
  std::uint32_t timeHigh = 0;  // time stamp in 0.1 ms units: high * 2^32 + low
  std::uint32_t timeLow = 0;
  std::uint16_t cobId = 0;
  std::uint8_t length = 0;  // 0..8 (more is shown as 8)
  std::uint8_t reserved = 0;
  std::uint8_t data[8] = {};
};
static_assert(sizeof(ReceivedMessage) == 20);

// Which line a list shows for a record.
enum class ReceivedFormat : std::uint8_t {
  PdoLine,   // a transmit PDO's list: stamp, "  --  ", data
  NodeLine,  // a node's list: stamp, " -- ", COB-ID, " -- ", data
};

// The line of `message` in `format` (the texts of line_format.h).
void appendReceivedLine(std::string &out, const ReceivedMessage &message, ReceivedFormat format);
// Its length in characters, without formatting it.
int receivedLineChars(const ReceivedMessage &message, ReceivedFormat format);
// Compares the lines of a and b in `format` in the order of a sorted
// TextList (compareLines); formats them only when the stamps alone do not
// decide.
int compareReceived(const ReceivedMessage &a, const ReceivedMessage &b, ReceivedFormat format);

class ReceivedStore {
 public:
  // Index limit: list rows keep a record's index in 31 bits.
  static constexpr std::size_t kMaxRecords = std::size_t{1} << 31;
  static constexpr std::size_t kChunkRecords = 4096;

  ReceivedStore() = default;
  ReceivedStore(const ReceivedStore &) = delete;
  ReceivedStore &operator=(const ReceivedStore &) = delete;

  // Keeps a copy of `message`; its index, or nullopt when the store is full.
  std::optional<std::uint32_t> append(const ReceivedMessage &message);
  // The record at `index` (< count(), not checked).
  const ReceivedMessage &at(std::uint32_t index) const {
    return chunks_[index / kChunkRecords][index % kChunkRecords];
  }
  std::size_t count() const { return count_; }

  // References held by lists. Releasing the last one drops every record.
  void retain(std::size_t n = 1) { refs_ += n; }
  void release(std::size_t n = 1);
  std::size_t references() const { return refs_; }

  // Bytes held on the heap for the records (whole chunks).
  std::size_t memoryBytes() const;

 private:
  std::vector<std::unique_ptr<ReceivedMessage[]>> chunks_;
  std::size_t count_ = 0;
  std::size_t refs_ = 0;
};

}  // namespace hvx

#endif
