// The software boards and what is on their CAN ports, as read from the board
// configuration file (docs/board-configuration.md describes the format).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/slave_config.h"

namespace hvx::config {

enum class PortKind : std::uint8_t {
  kVirtual,    // the built-in virtual bus with simulated slaves
  kSocketCan,  // a Linux SocketCAN interface
};

enum class BitTiming : std::uint8_t {
  kReal,     // frames take their bit time
  kInstant,  // frames take no time (tests)
};

struct SocketcandEndpoint {
  std::string address = "127.0.0.1";
  std::uint16_t port = 29536;
};

struct BoardConfig {
  std::uint8_t switchNo = 0;  // 0..15
  PortKind port = PortKind::kVirtual;
  std::string interfaceName;  // SocketCAN interface (can0, vcan0, ...)
  // SocketCAN: the nodes below are simulated on the interface (for another
  // master on it); otherwise they are real devices and nothing is simulated.
  bool simulateOnInterface = false;
  BitTiming timing = BitTiming::kReal;
  std::optional<SocketcandEndpoint> socketcand;
  // Every frame of the board's bus is recorded here (candump log format);
  // empty: no trace.
  std::string traceFile;
  // Faults of the board itself.
  std::uint32_t replyDelayMs = 0;  // every command reply arrives this late
  std::int32_t initResult = 0;     // what TERNOX_Init answers (0, or e.g. 23 / 27)
  std::vector<devices::SlaveConfig> nodes;
};

struct NetworkConfig {
  std::vector<BoardConfig> boards;  // in enumeration order
};

}  // namespace hvx::config
