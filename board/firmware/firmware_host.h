// What the master firmware needs from the board around it: the reply queue
// of the command channel, the dual-port memory and the interrupt line.
//
// Thread contract: called by the firmware on the board's loop thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hvx::firmware {

class FirmwareHost {
 public:
  virtual ~FirmwareHost() = default;
  // Queues a command reply for the host (each is delivered once).
  virtual void reply(std::vector<std::uint8_t> bytes) = 0;
  // Writes into the board's dual-port memory.
  virtual void writeDpram(std::uint32_t offset, const std::uint8_t *data, std::size_t size) = 0;
  // Raises an interrupt with a message type. Once the host's handler has run,
  // the board calls MasterFirmware::messageTaken(type) on the loop thread.
  virtual void signal(std::uint8_t messageType) = 0;
};

}  // namespace hvx::firmware
