// PDO messages: a receive PDO's prepared messages (add, change, delete,
// clear), sending them from the PDO's panel or from the node's list with
// both send histories, and requesting a transmit PDO by remote frame.
//
// Prepared messages and histories belong to the receive PDO in `slot` of the
// node's RxPdo; received messages to the transmit PDO in `slot` of TxPdo.
// An operation on a free slot or a node that is not present does nothing
// and returns false / nullopt.
#ifndef HVX_UTILITY_COMMISSIONING_PDO_MESSAGE_OPERATIONS_H
#define HVX_UTILITY_COMMISSIONING_PDO_MESSAGE_OPERATIONS_H

#include <QString>
#include <QStringList>

#include <optional>

#include "model/rx_message.h"

namespace hvx {

class Commissioning;

class PdoMessageOperations {
 public:
  explicit PdoMessageOperations(Commissioning &c) : c_(c) {}

  // Builds a message line from the first DataLength data-byte texts
  // (padded in place: "" -> "00", "1" -> "01") and the description and
  // appends it; the list's horizontal extent follows. Returns the new row;
  // nullopt when the PDO carries no data (nothing added).
  std::optional<int> addMessage(int board, int nodeId, int slot, QStringList &inputs,
                                const QString &description);
  // Appends a line as it stands (a settings file's), extent following.
  std::optional<int> appendMessageLine(int board, int nodeId, int slot, const QString &line);
  // Replaces line `row` by the line built from the inputs. A row out of
  // range warns "No item is selected". Returns the row; nullopt when nothing
  // changed.
  std::optional<int> changeMessage(int board, int nodeId, int slot, int row, QStringList &inputs,
                                   const QString &description);
  // Deletes line `row` ("No item is selected" for a row out of range).
  bool deleteMessage(int board, int nodeId, int slot, int row);
  // The fields of line `row`, to load back into the inputs
  // ("No item is selected" for a row out of range; nullopt also for a line
  // that does not decode).
  std::optional<RxMessageFields> messageAt(int board, int nodeId, int slot, int row);

  // Sends the first DataLength data-byte texts, each read as hexadecimal,
  // as the receive PDO; a text that does not convert throws ConversionError
  // before anything is sent. On success one history line, numbered by the
  // PDO's history, goes to the PDO's and the node's history.
  bool sendMessage(int board, int nodeId, int slot, const QStringList &byteTexts);
  // Sends a prepared message line of the node's list (COB-ID, length and
  // bytes from the line; ConversionError for a part that is not
  // hexadecimal). On success each history gets a line numbered by its own
  // count: the receive PDO's with that COB-ID (none when no receive PDO of
  // the node has it any more) and the node's. False for a line that does
  // not decode.
  bool sendNodeListLine(int board, int nodeId, const QString &line);

  void clearMessages(int board, int nodeId, int slot);
  void clearHistory(int board, int nodeId, int slot);
  void clearNodeHistory(int board, int nodeId);

  // Requests transmit PDO `slot` by remote frame; the reply is filed as a
  // received message into the PDO's and the node's lists.
  bool remoteRequest(int board, int nodeId, int slot);
  void clearReceived(int board, int nodeId, int slot);
  void clearNodeReceived(int board, int nodeId);

 private:
  Commissioning &c_;
};

}  // namespace hvx

#endif
