/*
 * Edits, sends and clears the message lists of a node's PDOs held in the network table. Each slot
 * operation goes through the local usedPdo, which also requires the slot's MsgList, so that list
 * is used unchecked while history lists are still tested. Message lines are built and decoded by
 * the rx_message helpers, and the horizontal extent is updated with each edit. Sends and remote
 * requests record into the lists only after a zero library result; non-zero results are shown as
 * errors.
 */
#include "commissioning/pdo_message_operations.h"

#include <QDateTime>

#include <algorithm>
#include <iterator>
#include <optional>

#include "HALVEX.h"
#include "commissioning/commissioning.h"
#include "dialogs/conversion.h"
#include "dialogs/dialogs.h"
#include "formatters/list_extent.h"
#include "model/line_format.h"
#include "model/network_table.h"
#include "model/receive_poll.h"
#include "model/rx_history.h"

namespace hvx {
namespace {

const QString kNoItem = QStringLiteral("No item is selected");

// Unlike the usedPdo of the PDO operations, this one also requires the node to be present and the
// slot to have a message list.
PdoSlot *usedPdo(NetworkTable &table, int board, int nodeId, PdoDirection side, int slot) {
  NodeRecord *node = table.presentNode(board, nodeId);
  if (!node || !NetworkTable::validPdoSlot(slot)) return nullptr;
  PdoSlot &pdo = node->pdos(side)[slot];
  return pdo.used() && pdo.MsgList ? &pdo : nullptr;
}

bool validRow(const TextList &list, int row) {
  return row >= 0 && row < list.count();
}

// A byte typed or stored as hexadecimal text; its low 8 bits.
std::uint8_t hexByte(const QString &text) {
  // For example, "1F" is read as 0x1F, and "1FF" keeps its low 8 bits, 0xFF.
  return static_cast<std::uint8_t>(strToInt(QStringLiteral("0x") + text));
}

// The timestamp text written with each history line.
QString now() {
  return formatHistoryTime(QDateTime::currentDateTime());
}

}  // namespace

std::optional<int> PdoMessageOperations::addMessage(int board, int nodeId, int slot,
                                                    QStringList &inputs,
                                                    const QString &description) {
  PdoSlot *pdo = usedPdo(c_.table(), board, nodeId, PdoDirection::Rx, slot);
  if (!pdo) return std::nullopt;
  const auto line = buildRxMessageLine(pdo->CobId, pdo->DataLength, inputs, description);
  if (!line) return std::nullopt;
  // Goes through appendMessageLine, which looks the PDO up again, so typed lines and lines loaded
  // from settings take the same path.
  return appendMessageLine(board, nodeId, slot, *line);
}

std::optional<int> PdoMessageOperations::appendMessageLine(int board, int nodeId, int slot,
                                                           const QString &line) {
  PdoSlot *pdo = usedPdo(c_.table(), board, nodeId, PdoDirection::Rx, slot);
  if (!pdo) return std::nullopt;
  const int row = pdo->MsgList->add(line);
  // The extent is updated from the new line alone, without rescanning the list.
  pdo->MsgExtent = extentAfterAdd(pdo->MsgExtent, line);
  return row;
}

std::optional<int> PdoMessageOperations::changeMessage(int board, int nodeId, int slot, int row,
                                                       QStringList &inputs,
                                                       const QString &description) {
  PdoSlot *pdo = usedPdo(c_.table(), board, nodeId, PdoDirection::Rx, slot);
  if (!pdo) return std::nullopt;
  // A row outside the list warns and leaves the list untouched.
  if (!validRow(*pdo->MsgList, row)) {
    showWarning(kNoItem);
    return std::nullopt;
  }
  const auto line = buildRxMessageLine(pdo->CobId, pdo->DataLength, inputs, description);
  if (!line) return std::nullopt;
  // The old text is copied out before replace, since extentAfterChange needs it as well as the
  // updated list.
  const QString old = pdo->MsgList->at(row);
  pdo->MsgList->replace(row, *line);
  pdo->MsgExtent = extentAfterChange(pdo->MsgExtent, old, *line, *pdo->MsgList);
  return row;
}

bool PdoMessageOperations::deleteMessage(int board, int nodeId, int slot, int row) {
  PdoSlot *pdo = usedPdo(c_.table(), board, nodeId, PdoDirection::Rx, slot);
  if (!pdo) return false;
  if (!validRow(*pdo->MsgList, row)) {
    showWarning(kNoItem);
    return false;
  }
  // Likewise, the deleted text is kept for extentAfterDelete.
  const QString old = pdo->MsgList->at(row);
  pdo->MsgList->removeAt(row);
  pdo->MsgExtent = extentAfterDelete(pdo->MsgExtent, old, *pdo->MsgList);
  return true;
}

std::optional<RxMessageFields> PdoMessageOperations::messageAt(int board, int nodeId, int slot,
                                                               int row) {
  PdoSlot *pdo = usedPdo(c_.table(), board, nodeId, PdoDirection::Rx, slot);
  if (!pdo) return std::nullopt;
  if (!validRow(*pdo->MsgList, row)) {
    showWarning(kNoItem);
    return std::nullopt;
  }
  return decodeRxMessageLine(pdo->MsgList->at(row));
}

bool PdoMessageOperations::sendMessage(int board, int nodeId, int slot,
                                       const QStringList &byteTexts) {
  const Busy busy;
  PdoSlot *pdo = usedPdo(c_.table(), board, nodeId, PdoDirection::Rx, slot);
  if (!pdo) return false;
  SentMessage message;
  message.cobId = pdo->CobId;
  message.length = pdo->DataLength;
  // Bytes past the end of byteTexts are read from an empty text. All bytes are converted before
  // the write, so a conversion error sends nothing.
  for (int i = 0; i < message.length; ++i)
    message.data[i] = hexByte(i < byteTexts.size() ? byteTexts[i] : QString());
  const std::int32_t r = HALVEX_PDOWrite(static_cast<std::uint32_t>(board), message.cobId, 0,
                                         message.length, message.data);
  if (r != 0) {
    showError(QStringLiteral("Output PDO data failure"), r);
    return false;
  }
  // The histories are written only after the library accepted the frame.
  recordPanelSend(*pdo, c_.table().node(board, nodeId), message, now());
  return true;
}

bool PdoMessageOperations::sendNodeListLine(int board, int nodeId, const QString &line) {
  const Busy busy;
  NodeRecord *node = c_.table().presentNode(board, nodeId);
  if (!node) return false;
  const auto fields = decodeRxMessageLine(line);
  if (!fields) return false;
  SentMessage message;
  // The line's COB-ID text is read as hexadecimal, like its data bytes.
  message.cobId = static_cast<std::uint16_t>(strToInt(QStringLiteral("0x") + fields->cobId));
  message.length = static_cast<std::uint8_t>(fields->length);
  for (int i = 0; i < message.length; ++i)
    message.data[i] = hexByte(fields->bytes[i]);
  // Looked up by COB-ID rather than by slot, because the line may outlive the PDO that made it.
  // kNoPdoSlot then passes null for the PDO's history.
  const int slot = NetworkTable::pdoSlotByCobId(*node, PdoDirection::Rx, message.cobId);
  const std::int32_t r = HALVEX_PDOWrite(static_cast<std::uint32_t>(board), message.cobId, 0,
                                         message.length, message.data);
  if (r != 0) {
    showError(QStringLiteral("Output PDO data failure"), r);
    return false;
  }
  recordNodeListSend(slot == kNoPdoSlot ? nullptr : &node->RxPdo[slot], *node, message, now());
  return true;
}

void PdoMessageOperations::clearMessages(int board, int nodeId, int slot) {
  if (PdoSlot *pdo = usedPdo(c_.table(), board, nodeId, PdoDirection::Rx, slot))
    pdo->MsgList->clear();
}

void PdoMessageOperations::clearHistory(int board, int nodeId, int slot) {
  PdoSlot *pdo = usedPdo(c_.table(), board, nodeId, PdoDirection::Rx, slot);
  // HistoryList is tested because usedPdo only guarantees MsgList.
  if (pdo && pdo->HistoryList) pdo->HistoryList->clear();
}

void PdoMessageOperations::clearNodeHistory(int board, int nodeId) {
  NodeRecord *node = c_.table().presentNode(board, nodeId);
  if (node && node->RxHistoryList) node->RxHistoryList->clear();
}

bool PdoMessageOperations::remoteRequest(int board, int nodeId, int slot) {
  const Busy busy;
  // A remote request addresses a transmit PDO, whose MsgList holds what it received.
  PdoSlot *pdo = usedPdo(c_.table(), board, nodeId, PdoDirection::Tx, slot);
  if (!pdo) return false;
  std::uint8_t length = 0;
  // Zeroed so that bytes past the reply's length are 0, since all kPdoDataBytes are copied into
  // the message.
  std::uint8_t data[kPdoDataBytes] = {};
  std::uint32_t high = 0;
  std::uint32_t low = 0;
  const std::int32_t r =
      HALVEX_PDORemote(static_cast<std::uint32_t>(board), pdo->CobId, &length, data, &high, &low);
  if (r != 0) {
    showError(QStringLiteral("Remote PDO data failure"), r);
    return false;
  }
  ReceivedMessage message;
  message.timeHigh = high;
  message.timeLow = low;
  message.cobId = pdo->CobId;
  message.length = length;
  std::copy(std::begin(data), std::end(data), std::begin(message.data));
  std::optional<std::uint32_t> index;
  fileReceivedMessage(c_.table().node(board, nodeId), *pdo, message, index);
  return true;
}

void PdoMessageOperations::clearReceived(int board, int nodeId, int slot) {
  if (PdoSlot *pdo = usedPdo(c_.table(), board, nodeId, PdoDirection::Tx, slot))
    pdo->MsgList->clear();
}

void PdoMessageOperations::clearNodeReceived(int board, int nodeId) {
  NodeRecord *node = c_.table().presentNode(board, nodeId);
  if (node && node->TxMsgList) node->TxMsgList->clear();
}

}  // namespace hvx
