#include "model/receive_poll.h"

#include <string>

#include "model/line_format.h"

namespace hvx {

void fileReceivedMessage(NodeRecord &node, PdoSlot &pdo, const ReceivedMessage &message,
                         std::optional<std::uint32_t> &index) {
  // A slot or node without its list (placement still under way) just does
  // not get the line.
  if (!pdo.MsgList && !node.TxMsgList) return;
  if (!index) {
    if (!node.Received) node.Received = std::make_shared<ReceivedStore>();
    index = node.Received->append(message);
  }
  if (index) {
    if (pdo.MsgList) pdo.MsgList->addReceived(node.Received, *index, ReceivedFormat::PdoLine);
    if (node.TxMsgList)
      node.TxMsgList->addReceived(node.Received, *index, ReceivedFormat::NodeLine);
    return;
  }
  // The store is full: keep the lines as text.
  std::string line;
  if (pdo.MsgList) {
    appendReceivedLine(line, message, ReceivedFormat::PdoLine);
    pdo.MsgList->add(line);
  }
  if (node.TxMsgList) {
    line.clear();
    appendReceivedLine(line, message, ReceivedFormat::NodeLine);
    node.TxMsgList->add(line);
  }
}

PollResult receivePoll(NetworkTable &table, PdoSource &source, int board) {
  PollResult result;
  if (!NetworkTable::validBoard(board)) return result;
  const std::uint32_t boardNo = static_cast<std::uint32_t>(board);
  const std::int32_t pending = source.readPdoCount(boardNo);
  if (pending <= 0) return result;

  BoardRecord &record = table.board(board);
  for (std::int32_t k = 0; k < pending; ++k) {
    ReceivedMessage message;
    if (source.readPdoMessage(boardNo, &message.cobId, &message.length, message.data,
                              &message.timeHigh, &message.timeLow) != 0) {
      ++result.failed;
      continue;
    }
    ++result.read;
    if (record.NodeCount == 0) continue;

    int nodesSeen = 0;
    for (int id = 0; id < kNodeCount && nodesSeen < record.NodeCount; ++id) {
      NodeRecord &node = record.Nodes[id];
      if (!node.Present) continue;
      ++nodesSeen;
      // Kept once per node, at its first matching slot: most messages of a
      // busy bus may belong to no node shown here.
      std::optional<std::uint32_t> index;
      int slotsSeen = 0;
      for (int slot = 0; slot < kPdoSlotCount && slotsSeen < node.TxPdoCount; ++slot) {
        PdoSlot &pdo = node.TxPdo[slot];
        if (!pdo.used()) continue;
        ++slotsSeen;
        if (pdo.CobId != message.cobId) continue;
        fileReceivedMessage(node, pdo, message, index);
        ++result.filed;
      }
    }
  }
  return result;
}

}  // namespace hvx
