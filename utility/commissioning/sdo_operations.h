// SDO requests of a node: its prepared requests (SdoList), sending a request
// through the master library, and the response list (SdoResponseList) with
// its running response number.
//
// Thread contract: user-interface thread only.
#ifndef HVX_UTILITY_COMMISSIONING_SDO_OPERATIONS_H
#define HVX_UTILITY_COMMISSIONING_SDO_OPERATIONS_H

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "HALVEX.h"
#include "formatters/sdo_lines.h"
#include "model/network_table.h"

namespace hvx {

class Commissioning;

// What the library handed back for one SDO request: the slave's response
// (an abort starts with 0x80) or the firmware's reply, as it came. The buffer
// holds the longest reply the library writes.
struct SdoReply {
  std::uint16_t length = 0;
  std::array<std::uint8_t, HALVEX_MAX_REPLY> bytes{};
};

class SdoOperations {
 public:
  explicit SdoOperations(Commissioning &c) : c_(c) {}

  // Reads or writes one object entry. After a library failure the failure
  // is reported ("Read SDO failure" / "Write SDO failure" with the code) and
  // there is no reply. A write of 0 bytes goes to the library, which refuses
  // it.
  std::optional<SdoReply> read(int board, int node, std::uint16_t index, std::uint8_t subIndex);
  std::optional<SdoReply> write(int board, int node, std::uint16_t index, std::uint8_t subIndex,
                                const std::uint8_t *data, std::uint16_t length);

  // Sends a composed request: its bytes as a write when Len is not 0 (as
  // many as were entered, whatever Len says), a read when Len is 0. On
  // success the request line and the numbered response line go to the
  // node's response list. False after a reported failure (nothing filed),
  // for more than sdo::kMaxRequestBytes bytes, or for a node that is not
  // present.
  bool send(int board, int node, const sdo::Request &request);

  // The node's request list: a line is sorted in; a changed line is sorted
  // again. The row of the line afterwards, -1 for a node that is not
  // present or a row that does not exist. The settings-file reader restores
  // request lines through addRequest.
  int addRequest(int board, int node, const QString &line);
  int changeRequest(int board, int node, int row, const QString &line);
  bool removeRequest(int board, int node, int row);
  void clearRequests(int board, int node);

  // Empties the node's response list; the next response is numbered 1.
  void clearResponses(int board, int node);

 private:
  // The present node whose SDO lists exist; nullptr otherwise.
  NodeRecord *sdoNode(int board, int node);

  Commissioning &c_;
};

}  // namespace hvx

#endif
