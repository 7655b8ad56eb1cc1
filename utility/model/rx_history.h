// Send histories of receive PDOs. A sent message goes, as one history line
// ("0001 - 201 - 01 00 AB - 12/14/2026  11:15:07"), into the PDO's
// HistoryList and the node's RxHistoryList. The two ways of sending number
// the lines differently:
//   - from the PDO's panel: one line, numbered by the PDO's history, goes to
//     both lists;
//   - from the node's list: each list gets a line numbered by its own count.
// Numbers follow the list's line count, so a cleared history starts at 0001.
//
// Thread contract: user-interface thread (writes the table's lists).
#ifndef HVX_UTILITY_MODEL_RX_HISTORY_H
#define HVX_UTILITY_MODEL_RX_HISTORY_H

#include <QString>

#include <cstdint>

#include "model/network_table.h"

namespace hvx {

struct SentMessage {
  std::uint16_t cobId = 0;
  std::uint8_t length = 0;  // 0..8
  std::uint8_t data[8] = {};
};

// Sent from the PDO's panel: the line numbered by pdo's HistoryList goes to
// pdo.HistoryList and node.RxHistoryList. Returns the line.
QString recordPanelSend(PdoSlot &pdo, NodeRecord &node, const SentMessage &message,
                        const QString &timeText);

// Sent from the node's list: node.RxHistoryList gets a line numbered by its
// own count, and so does pdo's HistoryList when pdo is given (the slot with
// the message's COB-ID; none when no receive PDO of the node has it).
void recordNodeListSend(PdoSlot *pdo, NodeRecord &node, const SentMessage &message,
                        const QString &timeText);

}  // namespace hvx

#endif
