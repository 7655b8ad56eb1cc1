#include "model/receive_poll.h"

#include <string>

#include "model/line_format.h"

namespace hvx {

PollResult receivePoll(NetworkTable &table, PdoSource &source, int board) {
  PollResult result;
  if (!NetworkTable::validBoard(board)) return result;
  const std::uint32_t boardNo = static_cast<std::uint32_t>(board);
  const std::int32_t pending = source.readPdoCount(boardNo);
  if (pending <= 0) return result;

  BoardRecord &record = table.board(board);
  std::string pdoLine;
  std::string nodeLine;
  for (std::int32_t k = 0; k < pending; ++k) {
    std::uint16_t cobId = 0;
    std::uint8_t length = 0;
    std::uint8_t data[kPdoDataBytes] = {};
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    if (source.readPdoMessage(boardNo, &cobId, &length, data, &high, &low) != 0) {
      ++result.failed;
      continue;
    }
    ++result.read;
    if (record.NodeCount == 0) continue;

    // The lines are made at the first match: most messages of a busy bus
    // may belong to no node shown here.
    bool formatted = false;
    int nodesSeen = 0;
    for (int id = 0; id < kNodeCount && nodesSeen < record.NodeCount; ++id) {
      NodeRecord &node = record.Nodes[id];
      if (!node.Present) continue;
      ++nodesSeen;
      int slotsSeen = 0;
      for (int slot = 0; slot < kPdoSlotCount && slotsSeen < node.TxPdoCount; ++slot) {
        PdoRecord &pdo = node.TxPdo[slot];
        if (!pdo.used()) continue;
        ++slotsSeen;
        if (pdo.CobId != cobId) continue;
        if (!formatted) {
          pdoLine.clear();
          appendTxPdoLine(pdoLine, high, low, length, data);
          nodeLine.clear();
          appendTxNodeLine(nodeLine, high, low, cobId, length, data);
          formatted = true;
        }
        // A slot or node without its list (placement still under way) just
        // does not get the line.
        if (pdo.MsgList) pdo.MsgList->add(pdoLine);
        if (node.TxMsgList) node.TxMsgList->add(nodeLine);
        ++result.filed;
      }
    }
  }
  return result;
}

}  // namespace hvx
