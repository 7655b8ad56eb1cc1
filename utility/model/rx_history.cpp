/*
 * Builds send-history lines for a receive PDO and adds them to the PDO's HistoryList and the
 * node's RxHistoryList. Each line's number is one more than the count of the list given to
 * historyLine.
 */
#include "model/rx_history.h"

#include "model/line_format.h"

namespace hvx {

namespace {

QString historyLine(const TextList *list, const SentMessage &message, const QString &timeText) {
  // A list that does not exist numbers its line as 1.
  const int sequence = (list ? list->count() : 0) + 1;
  return formatRxHistoryLine(sequence, message.cobId, message.length, message.data, timeText);
}

}  // namespace

QString recordPanelSend(PdoSlot &pdo, NodeRecord &node, const SentMessage &message,
                        const QString &timeText) {
  const QString line = historyLine(pdo.HistoryList.get(), message, timeText);
  if (pdo.HistoryList) pdo.HistoryList->add(line);
  if (node.RxHistoryList) node.RxHistoryList->add(line);
  return line;
}

void recordNodeListSend(PdoSlot *pdo, NodeRecord &node, const SentMessage &message,
                        const QString &timeText) {
  if (pdo && pdo->HistoryList)
    pdo->HistoryList->add(historyLine(pdo->HistoryList.get(), message, timeText));
  if (node.RxHistoryList)
    node.RxHistoryList->add(historyLine(node.RxHistoryList.get(), message, timeText));
}

}  // namespace hvx
