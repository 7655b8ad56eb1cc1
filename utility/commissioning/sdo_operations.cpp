/*
 * Runs a node's SDO traffic through the master library and keeps the node's two text lists: the
 * prepared requests and the filed responses. read() and write() hold the busy state and report
 * library failures. send() picks one of them by the request's len, then files a request line and a
 * numbered response line. The list methods and send() all go through sdoNode(), so a node without
 * its lists is passed over.
 */
#include "commissioning/sdo_operations.h"

#include "commissioning/commissioning.h"
#include "dialogs/dialogs.h"
#include "model/text_list.h"

namespace hvx {

NodeRecord *SdoOperations::sdoNode(int board, int node) {
  NodeRecord *record = c_.table().presentNode(board, node);
  // Both lists must exist because send() files into SdoResponseList and the request methods change
  // SdoList; a present node lacking either is treated as missing.
  return record && record->SdoList && record->SdoResponseList ? record : nullptr;
}

std::optional<SdoReply> SdoOperations::read(int board, int node, std::uint16_t index,
                                            std::uint8_t subIndex) {
  const Busy busy;
  SdoReply reply;
  const std::int32_t r =
      HALVEX_SDOReadData(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(node), index,
                         subIndex, &reply.length, reply.bytes.data());
  if (r != 0) {
    showError(QStringLiteral("Read SDO failure"), r);
    return std::nullopt;
  }
  return reply;
}

std::optional<SdoReply> SdoOperations::write(int board, int node, std::uint16_t index,
                                             std::uint8_t subIndex, const std::uint8_t *data,
                                             std::uint16_t length) {
  const Busy busy;
  SdoReply reply;
  const std::int32_t r =
      HALVEX_SDOWriteData(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(node), index,
                          subIndex, length, data, &reply.length, reply.bytes.data());
  if (r != 0) {
    showError(QStringLiteral("Write SDO failure"), r);
    return std::nullopt;
  }
  return reply;
}

bool SdoOperations::send(int board, int node, const sdo::Request &request) {
  NodeRecord *record = sdoNode(board, node);
  // The size check comes before anything is sent: a request over kMaxRequestBytes is refused with
  // no dialog and nothing filed.
  if (!record || request.bytes.size() > static_cast<std::size_t>(sdo::kMaxRequestBytes))
    return false;
  sdo::Fields sent = request.fields;
  std::optional<SdoReply> reply;
  // len only chooses read or write; the write length is the count of entered bytes, e.g. len 4
  // with 2 bytes entered writes 2 bytes.
  if (request.len != 0) {
    reply = write(board, node, request.index, request.subIndex, request.bytes.data(),
                  static_cast<std::uint16_t>(request.bytes.size()));
    // The filed request line shows the data as it was sent, not as the request's fields hold it.
    sent.data = sdo::dataAsSent(request.bytes);
  } else {
    reply = read(board, node, request.index, request.subIndex);
  }
  // read() or write() has already shown the failure; the response count stays unchanged.
  if (!reply) return false;
  TextList &responses = *record->SdoResponseList;
  responses.add(sdo::formatRequestLine(sent));
  // The count goes up before the line is formatted, so after clearResponses() the first response
  // line carries number 1.
  ++record->SdoResponseCount;
  responses.add(sdo::formatResponseLine(record->SdoResponseCount, sent.index, sent.subIndex,
                                        reply->length, reply->bytes.data(), reply->bytes.size()));
  return true;
}

int SdoOperations::addRequest(int board, int node, const QString &line) {
  NodeRecord *record = sdoNode(board, node);
  // The list's add() gives the row where the line was sorted in.
  return record ? record->SdoList->add(line) : -1;
}

int SdoOperations::changeRequest(int board, int node, int row, const QString &line) {
  NodeRecord *record = sdoNode(board, node);
  return record ? record->SdoList->replace(row, line) : -1;
}

bool SdoOperations::removeRequest(int board, int node, int row) {
  NodeRecord *record = sdoNode(board, node);
  return record && record->SdoList->removeAt(row);
}

void SdoOperations::clearRequests(int board, int node) {
  if (NodeRecord *record = sdoNode(board, node)) record->SdoList->clear();
}

void SdoOperations::clearResponses(int board, int node) {
  if (NodeRecord *record = sdoNode(board, node)) {
    record->SdoResponseList->clear();
    record->SdoResponseCount = 0;
  }
}

}  // namespace hvx
