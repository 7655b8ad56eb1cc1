// EMCY collection: drains one board's buffer of received emergency messages
// into the board's EmcyList and the rings of the nodes they came from.
//
// Thread contract: user-interface thread only (it writes the table's lists).
#ifndef HVX_UTILITY_MODEL_EMCY_COLLECT_H
#define HVX_UTILITY_MODEL_EMCY_COLLECT_H

#include <QString>

#include <cstdint>

#include "model/network_table.h"

namespace hvx {

// One received emergency message as the library hands it out.
struct EmcyMessage {
  std::uint8_t node = 0;
  std::uint16_t cobId = 0;
  std::uint8_t data[8] = {};
  std::uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0;
  std::uint16_t hour = 0, minute = 0, second = 0, milliseconds = 0;
};

// The two library calls the collection needs; the commissioning layer gives
// the library's, tests their own.
class EmcySource {
 public:
  virtual ~EmcySource() = default;
  // Number of waiting messages of the board (<= 0: none).
  virtual std::int32_t readEmcyCount(std::uint32_t board) = 0;
  // Takes the oldest message; 0 = delivered.
  virtual std::int32_t readEmcy(std::uint32_t board, EmcyMessage &message) = 0;
};

struct EmcyCollectResult {
  int read = 0;    // messages delivered and filed
  int failed = 0;  // reads that did not return 0 (skipped)
};

// The line of a message with the arrival date and time the library recorded.
QString emcyLine(const EmcyMessage &message);

// Files one line: into the ring of the node `nodeId` when it is present on
// the board, and always at the end of the board's EmcyList. A node id outside
// 1..127 reaches the board list only. A board without a list (not detected)
// files nothing.
void fileEmcyLine(NetworkTable &table, int board, int nodeId, const QString &line);

// Reads the messages waiting now (the count asked once, so a burst arriving
// meanwhile waits for the next call) and files each; failed reads are
// skipped without a message.
EmcyCollectResult collectEmcy(NetworkTable &table, EmcySource &source, int board);

}  // namespace hvx

#endif
