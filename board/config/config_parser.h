// Reads the board configuration text. Malformed input is reported with its
// line number and never half-applied: the result is either complete or absent.
#pragma once

#include <string>
#include <string_view>

#include "config/board_config.h"

namespace hvx::config {

struct ParseResult {
  bool ok = false;
  NetworkConfig network;
  std::string error;  // "line N: ..." when !ok
};

ParseResult parseConfig(std::string_view text);

// The built-in default network (the text of docs/default-network.conf).
std::string_view defaultConfigText();

// A configuration file (at most 1 MiB).
ParseResult loadConfigFile(const std::string &path);

// The configuration the driver uses: the file named by the environment
// variable TERNOX_CONFIG, else the default network. `source` tells which.
ParseResult loadConfig(std::string *source);

}  // namespace hvx::config
