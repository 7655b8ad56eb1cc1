// Digital and analogue I/O of a node: the CiA 401 output groups and
// channels read back by SDO, inputs read and outputs written through the
// library's I/O calls. The I/O windows keep what they show themselves; these
// operations change nothing in the network table.
#ifndef HVX_UTILITY_COMMISSIONING_IO_OPERATIONS_H
#define HVX_UTILITY_COMMISSIONING_IO_OPERATIONS_H

#include <cstdint>
#include <optional>

namespace hvx {

class Commissioning;

class IoOperations {
 public:
  explicit IoOperations(Commissioning &c) : c_(c) {}

  // Output group `group` (sub-index 1..) of 0x6200, read by SDO. Empty when
  // the read fails or the node aborts it; nothing is reported.
  std::optional<std::uint8_t> readDigitalOutput(int board, int nodeId, int group);
  // Input group `group` (sub-index 1..); empty on failure, nothing reported.
  std::optional<std::uint8_t> readDigitalInput(int board, int nodeId, int group);
  // Writes output group `group`; a failure is reported as "Send DO failure".
  bool writeDigitalOutput(int board, int nodeId, int group, std::uint8_t value);

  // Output channel `channel` (sub-index 1..) of 0x6411, read by SDO; empty
  // on failure or abort, nothing reported.
  std::optional<std::uint16_t> readAnalogueOutput(int board, int nodeId, int channel);
  // Input channel `channel` (sub-index 1..); empty on failure.
  std::optional<std::uint16_t> readAnalogueInput(int board, int nodeId, int channel);
  // Writes output channel `channel`; a failure is reported as "Send AO failure".
  bool writeAnalogueOutput(int board, int nodeId, int channel, std::uint16_t value);

 private:
  Commissioning &c_;
};

}  // namespace hvx

#endif
