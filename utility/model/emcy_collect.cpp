/*
 * Turns emergency messages from an EmcySource into text lines and files each line in the sending
 * node's ring and in the board's EmcyList. collectEmcy asks for the count once, then reads that
 * many messages. Failed reads are counted and skipped; each delivered message goes through
 * emcyLine and then fileEmcyLine.
 */
#include "model/emcy_collect.h"

#include "model/line_format.h"

namespace hvx {

QString emcyLine(const EmcyMessage &message) {
  return formatEmcyLine(message.cobId, message.data, message.month, message.day, message.year,
                        message.hour, message.minute, message.second);
}

void fileEmcyLine(NetworkTable &table, int board, int nodeId, const QString &line) {
  // An invalid board files nothing. An invalid or absent node still lets the line reach the board
  // list.
  if (!NetworkTable::validBoard(board)) return;
  BoardRecord &record = table.board(board);
  if (NetworkTable::validNodeId(nodeId)) {
    NodeRecord &node = record.Nodes[nodeId];
    if (node.Present) NetworkTable::addEmcyText(node, line);
  }
  if (record.EmcyList) record.EmcyList->add(line);
}

EmcyCollectResult collectEmcy(NetworkTable &table, EmcySource &source, int board) {
  EmcyCollectResult result;
  if (!NetworkTable::validBoard(board)) return result;
  const auto boardNo = static_cast<std::uint32_t>(board);
  const std::int32_t waiting = source.readEmcyCount(boardNo);
  // A count of zero or less means the loop does not run, and the result stays zero.
  for (std::int32_t k = 0; k < waiting; ++k) {
    EmcyMessage message;
    if (source.readEmcy(boardNo, message) != 0) {
      ++result.failed;
      continue;
    }
    fileEmcyLine(table, board, message.node, emcyLine(message));
    ++result.read;
  }
  return result;
}

}  // namespace hvx
