/*
 * Reads what a node is through the master library. readNodeNumber does one SDO upload and takes
 * one or two little-endian bytes after the data offset. askNode chains such reads with the device
 * name and the library's COB-ID query, and askPdo asks for a PDO's mapping before reading its
 * communication object. Failed or aborted reads become defaults rather than errors, so callers get
 * a filled struct; only cobIdResult and mappingRead show whether the library queries answered.
 */
#include "discovery/node_discovery.h"

#include <algorithm>
#include <cstring>

#include "canopen/objects.h"
#include "canopen/pdo.h"
#include "canopen/sdo.h"

namespace hvx {

std::optional<std::uint16_t> readNodeNumber(int board, int nodeId, std::uint16_t index,
                                            std::uint8_t subIndex, bool twoBytes) {
  std::uint16_t length = 0;
  std::array<std::uint8_t, HALVEX_MAX_REPLY> reply{};
  if (HALVEX_SDOReadData(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId),
                         index, subIndex, &length, reply.data()) != 0 ||
      reply[0] == canopen::sdo::kAbort) {
    return std::nullopt;
  }
  constexpr std::size_t at = canopen::sdo::kDataOffset;
  // Little-endian: the bytes 0x34, 0x12 give 0x1234.
  return twoBytes ? static_cast<std::uint16_t>(reply[at] | (reply[at + 1] << 8)) : reply[at];
}

namespace {

std::uint8_t readCount(int board, int nodeId, std::uint16_t index) {
  // A count the node does not answer reads as 0, the same as a node without that kind of channel.
  return static_cast<std::uint8_t>(readNodeNumber(board, nodeId, index, 0, false).value_or(0));
}

std::optional<QString> readDeviceName(int board, int nodeId) {
  std::uint16_t length = 0;
  std::array<std::uint8_t, HALVEX_MAX_REPLY> reply{};
  if (HALVEX_SDOReadData(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId),
                         canopen::kDeviceName, 0, &length, reply.data()) != 0 ||
      reply[0] == canopen::sdo::kAbort) {
    return std::nullopt;
  }
  // The name is the reply's bytes, as a C string: it ends at the first zero.
  const std::size_t size = std::min<std::size_t>(length, reply.size());
  const auto *begin = reinterpret_cast<const char *>(reply.data());
  // strnlen stops at size, so a name that fills the whole reply without a zero still ends inside
  // the buffer.
  return QString::fromLatin1(begin, static_cast<qsizetype>(strnlen(begin, size)));
}

}  // namespace

NodeFacts askNode(int board, int nodeId, bool withIoCounts) {
  NodeFacts facts;
  // Each read falls back to 0 on its own, so one unanswered object does not stop the rest.
  facts.guardTime = readNodeNumber(board, nodeId, canopen::kGuardTime, 0, true).value_or(0);
  facts.heartbeatTime =
      readNodeNumber(board, nodeId, canopen::kProducerHeartbeatTime, 0, true).value_or(0);
  if (withIoCounts) {
    IoCounts io;
    io.doCount = readCount(board, nodeId, canopen::kDigitalOutputs8);
    io.diCount = readCount(board, nodeId, canopen::kDigitalInputs8);
    io.aoCount = readCount(board, nodeId, canopen::kAnalogueOutputs16);
    io.aiCount = readCount(board, nodeId, canopen::kAnalogueInputs16);
    facts.io = io;
  }
  facts.deviceName = readDeviceName(board, nodeId);
  facts.cobIdResult = HALVEX_COBIDInfo(
      static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId), &facts.syncCobId,
      &facts.emcyCobId, &facts.rxCount, facts.rx.data(), &facts.txCount, facts.tx.data());
  return facts;
}

PdoFacts askPdo(int board, int nodeId, std::uint16_t cobId, PdoDirection direction) {
  PdoFacts facts;
  std::uint8_t firstByte = 0;
  std::array<std::uint8_t, HALVEX_MAX_MAPPING_DATA> data{};
  if (HALVEX_PDOMappingInfo(static_cast<std::uint32_t>(board), cobId, &firstByte, &facts.pdoNumber,
                            &facts.entryCount, &facts.dataLength, data.data(),
                            facts.mapping.data()) != 0) {
    // On failure the facts keep their defaults, with mappingRead false.
    return facts;
  }
  facts.mappingRead = true;
  // The communication object is the base index plus the PDO number the library reported. For
  // example, receive PDO number 2 reads kRpdoCommunication + 2.
  const auto commIndex = static_cast<std::uint16_t>(
      (direction == PdoDirection::Rx ? canopen::kRpdoCommunication : canopen::kTpdoCommunication) +
      facts.pdoNumber);
  // An unanswered transmission type falls back to the same default that PdoFacts holds, so it
  // cannot be told apart from a real answer of that value.
  facts.txType = static_cast<std::uint8_t>(
      readNodeNumber(board, nodeId, commIndex, canopen::kPdoTransmissionTypeSub, false)
          .value_or(canopen::pdo::kEventProfile));
  // Only transmit PDOs have their event timer read; receive PDOs keep 0.
  if (direction == PdoDirection::Tx) {
    facts.eventTimer =
        readNodeNumber(board, nodeId, commIndex, canopen::kPdoEventTimerSub, true).value_or(0);
  }
  return facts;
}

}  // namespace hvx
