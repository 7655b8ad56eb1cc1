/*
 * Reads and writes a node's digital and analogue I/O. Inputs and writes use the library's DI, AI,
 * DO and AO calls. Outputs are read back as SDO uploads of the output objects through readObject.
 * Every call first checks the board, the node id and a group or channel of 1..255 with
 * validTarget. Reads end silently with nullopt, while a failed write shows the library's error.
 */
#include "commissioning/io_operations.h"

#include <QString>
#include <array>

#include "HALVEX.h"
#include "canopen/objects.h"
#include "canopen/sdo.h"
#include "commissioning/commissioning.h"
#include "dialogs/dialogs.h"
#include "model/network_table.h"

namespace hvx {
namespace {

// Sub-indices the 8-bit library calls can carry; board and node as the
// table knows them.
bool validTarget(int board, int nodeId, int subIndex) {
  // Sub-index 0 is excluded, and values above 0xFF would be cut by the uint8_t casts below.
  return NetworkTable::validNode(board, nodeId) && subIndex >= 1 && subIndex <= 0xFF;
}

// The data bytes of an SDO read of (index, subIndex): the expedited reply's
// bytes 4.. An abort or a failed read gives nothing.
std::optional<std::array<std::uint8_t, 2>> readObject(int board, int nodeId, std::uint16_t index,
                                                      int subIndex) {
  if (!validTarget(board, nodeId, subIndex)) return std::nullopt;
  std::uint16_t length = 0;
  std::array<std::uint8_t, HALVEX_MAX_REPLY> reply{};
  const std::int32_t r =
      HALVEX_SDOReadData(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId),
                         index, static_cast<std::uint8_t>(subIndex), &length, reply.data());
  // A nonzero library result or an abort frame gives nullopt. Otherwise the first two data bytes
  // are returned whatever length was reported, from a reply that starts zero-filled.
  if (r != 0 || reply[0] == canopen::sdo::kAbort) return std::nullopt;
  constexpr std::size_t at = canopen::sdo::kDataOffset;
  return std::array<std::uint8_t, 2>{reply[at], reply[at + 1]};
}

}  // namespace

std::optional<std::uint8_t> IoOperations::readDigitalOutput(int board, int nodeId, int group) {
  const auto data = readObject(board, nodeId, canopen::kDigitalOutputs8, group);
  if (!data) return std::nullopt;
  // A digital output group is 8 bits, so only the first data byte is used.
  return (*data)[0];
}

std::optional<std::uint8_t> IoOperations::readDigitalInput(int board, int nodeId, int group) {
  if (!validTarget(board, nodeId, group)) return std::nullopt;
  std::uint8_t value = 0;
  if (HALVEX_ReadDI(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId),
                    static_cast<std::uint8_t>(group), &value) != 0) {
    return std::nullopt;
  }
  return value;
}

bool IoOperations::writeDigitalOutput(int board, int nodeId, int group, std::uint8_t value) {
  const Busy busy;
  if (!validTarget(board, nodeId, group)) return false;
  const std::int32_t r =
      HALVEX_WriteDO(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId),
                     static_cast<std::uint8_t>(group), value);
  if (r != 0) {
    showError(QStringLiteral("Send DO failure"), r);
    return false;
  }
  return true;
}

std::optional<std::uint16_t> IoOperations::readAnalogueOutput(int board, int nodeId, int channel) {
  const auto data = readObject(board, nodeId, canopen::kAnalogueOutputs16, channel);
  if (!data) return std::nullopt;
  // The two data bytes are joined little-endian, e.g. 34 12 gives 0x1234.
  return static_cast<std::uint16_t>((*data)[0] | ((*data)[1] << 8));
}

std::optional<std::uint16_t> IoOperations::readAnalogueInput(int board, int nodeId, int channel) {
  if (!validTarget(board, nodeId, channel)) return std::nullopt;
  std::uint16_t value = 0;
  if (HALVEX_ReadAI(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId),
                    static_cast<std::uint8_t>(channel), &value) != 0) {
    return std::nullopt;
  }
  return value;
}

// Unlike writeDigitalOutput, this write holds no Busy.
bool IoOperations::writeAnalogueOutput(int board, int nodeId, int channel, std::uint16_t value) {
  if (!validTarget(board, nodeId, channel)) return false;
  const std::int32_t r =
      HALVEX_WriteAO(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId),
                     static_cast<std::uint8_t>(channel), value);
  if (r != 0) {
    showError(QStringLiteral("Send AO failure"), r);
    return false;
  }
  return true;
}

}  // namespace hvx
