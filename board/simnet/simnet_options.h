// The command line of hvx_simnet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hvx::simnet {

struct SimnetOptions {
  std::optional<std::string> configPath;  // else TERNOX_CONFIG, else the default network
  // Port of the first board's endpoint when the configuration names none;
  // board k gets basePort + k. 0: every board gets a free port.
  std::uint16_t basePort = 29536;
  // Every board's bus is recorded to DIR/boardNN.log (NN: switch number).
  std::optional<std::string> traceDir;
  bool help = false;
  // --eds BOARD NODE: print that node's device description instead of serving.
  struct EdsRequest {
    std::uint8_t board = 0;
    std::uint8_t node = 0;
  };
  std::optional<EdsRequest> eds;
};

struct ParsedOptions {
  bool ok = false;
  SimnetOptions options;
  std::string error;
};

// Reads "[--base-port N] [--trace DIR] [--eds BOARD NODE] [CONFIG]" and "--help".
ParsedOptions parseOptions(const std::vector<std::string> &args);

// The file name a node's description is published under: board5_node3.eds.
inline std::string edsFileName(unsigned board, unsigned node) {
  return "board" + std::to_string(board) + "_node" + std::to_string(node) + ".eds";
}

inline constexpr const char *kUsage =
    "usage: hvx_simnet [--base-port N] [--trace DIR] [--eds BOARD NODE] [CONFIG]\n"
    "Runs the simulated CANopen network of a board configuration (CONFIG, else the file\n"
    "named by TERNOX_CONFIG, else the built-in default network) and serves each board's\n"
    "virtual bus on a socketcand endpoint: the one configured for the board, else\n"
    "127.0.0.1:N+k for the k-th board (N = 29536; 0 picks free ports). --trace records\n"
    "each board's bus to DIR/boardNN.log (candump log format). Ctrl-C stops.\n"
    "--eds BOARD NODE prints the device description (EDS) of that configured node\n"
    "instead.\n";

}  // namespace hvx::simnet
