// Every board of a configuration, built and ready to start.
//
// Thread contract: owner's thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/board_config.h"
#include "network/board_network.h"

namespace hvx::network {

class Network {
 public:
  explicit Network(const config::NetworkConfig &config);

  // Builds the configuration named by TERNOX_CONFIG, or the default network.
  // A configuration that cannot be read gives no boards and the reason in `error`.
  static std::unique_ptr<Network> fromEnvironment(std::string *source, std::string *error);

  void start();
  void stop();

  std::size_t size() const { return boards_.size(); }
  BoardNetwork &board(std::size_t index) { return *boards_[index]; }
  BoardNetwork *bySwitchNo(std::uint32_t switchNo);

 private:
  std::vector<std::unique_ptr<BoardNetwork>> boards_;
};

}  // namespace hvx::network
