// The receive poll: drains one board's buffer of received PDO messages and
// files each message into the lists of the transmit PDOs and nodes it
// belongs to.
//
// Thread contract: user-interface thread only (it writes the table's lists).
// The receive worker hands it over to that thread; tests call it directly.
#ifndef HVX_UTILITY_MODEL_RECEIVE_POLL_H
#define HVX_UTILITY_MODEL_RECEIVE_POLL_H

#include <cstdint>
#include <optional>

#include "model/network_table.h"

namespace hvx {

// The two library calls the poll needs. HalvexPdoSource (receivethread/)
// calls the master library; tests give their own.
class PdoSource {
 public:
  virtual ~PdoSource() = default;
  // Number of buffered messages of the board (<= 0: none).
  virtual std::int32_t readPdoCount(std::uint32_t board) = 0;
  // Takes the oldest message; 0 = delivered. data holds 8 bytes.
  virtual std::int32_t readPdoMessage(std::uint32_t board, std::uint16_t *cobId,
                                      std::uint8_t *length, std::uint8_t *data,
                                      std::uint32_t *timeHigh, std::uint32_t *timeLow) = 0;
};

struct PollResult {
  int read = 0;    // messages delivered by the library
  int failed = 0;  // reads that did not return 0 (skipped)
  int filed = 0;   // PDO lines added (one per matching transmit PDO)
};

// One poll of `board` (switch number): n = pending count; n reads; every
// delivered message goes, as a PDO line, into the MsgList of every used
// transmit PDO slot with its COB-ID of every present node, and, as a node
// line, into that node's TxMsgList. The walk visits present nodes in
// ascending id and stops after NodeCount of them, and a node's used slots in
// index order and stops after TxPdoCount of them. A failed read is skipped;
// a message that matches nothing is dropped.
PollResult receivePoll(NetworkTable &table, PdoSource &source, int board);

// Files one received message of `node` into pdo.MsgList (a PDO line) and
// node.TxMsgList (a node line), where they exist. The message is kept once,
// in node.Received, for both; `index` carries its place there from one call
// to the next for the same message and node (start with an empty one).
void fileReceivedMessage(NodeRecord &node, PdoSlot &pdo, const ReceivedMessage &message,
                         std::optional<std::uint32_t> &index);

}  // namespace hvx

#endif
