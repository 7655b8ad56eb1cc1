// Node discovery: asks a node (by SDO) and the master library (COB-IDs, PDO
// mapping) what the node is and returns the answers. It changes nothing:
// the node operations of the commissioning layer store the answers in the
// network table, and the windows draw the tree from there.
//
// Thread contract: user-interface thread only; every call blocks it while the
// library waits for the node's answers.
#ifndef HVX_UTILITY_DISCOVERY_NODE_DISCOVERY_H
#define HVX_UTILITY_DISCOVERY_NODE_DISCOVERY_H

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "HALVEX.h"
#include "canopen/pdo.h"
#include "model/network_table.h"

namespace hvx {

// Numeric SDO read: the value in bytes 4 (and 5) of an answer that is not an
// abort; nullopt when the read fails or is aborted.
std::optional<std::uint16_t> readNodeNumber(int board, int nodeId, std::uint16_t index,
                                            std::uint8_t subIndex, bool twoBytes);

struct IoCounts {
  std::uint8_t doCount = 0, diCount = 0, aoCount = 0, aiCount = 0;
};

// What a node says about itself and what the library knows of its COB-IDs.
struct NodeFacts {
  std::uint16_t guardTime = 0;        // 0 when not answered
  std::uint16_t heartbeatTime = 0;    // producer heartbeat time; 0 when not answered
  std::optional<IoCounts> io;         // only when asked for
  std::optional<QString> deviceName;  // nullopt when not answered
  std::int32_t cobIdResult = 0;       // the COB-ID query's result; the rest needs 0
  std::uint16_t syncCobId = 0;
  std::uint16_t emcyCobId = 0;
  std::uint8_t rxCount = 0;  // as reported (may exceed 32)
  std::uint8_t txCount = 0;
  std::array<std::uint16_t, HALVEX_MAX_COBIDS> rx{};
  std::array<std::uint16_t, HALVEX_MAX_COBIDS> tx{};
};

// What the library and the node say about one PDO.
struct PdoFacts {
  bool mappingRead = false;  // the rest is valid only when true
  std::uint8_t pdoNumber = 0;
  std::uint8_t entryCount = 0;  // as reported
  std::uint8_t dataLength = 0;  // as reported
  std::array<std::uint32_t, HALVEX_MAX_MAPPING> mapping{};
  std::uint8_t txType = canopen::pdo::kEventProfile;  // also when not answered
  std::uint16_t eventTimer = 0;                       // transmit PDOs; 0 when not answered
};

// Guard time, producer heartbeat time, the I/O counts when withIoCounts, the device name, then the
// COB-ID query (in this order).
NodeFacts askNode(int board, int nodeId, bool withIoCounts);
// The mapping query for cobId; when it answers, the transmission type and
// (transmit PDOs) the event timer from the PDO's communication object.
PdoFacts askPdo(int board, int nodeId, std::uint16_t cobId, PdoDirection direction);

}  // namespace hvx

#endif
