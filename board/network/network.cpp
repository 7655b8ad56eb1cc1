/*
 * Holds one BoardNetwork per configured board, in configuration order; start and stop go to each
 * board in that order, and bySwitchNo gives the first board with that switch number, or null.
 */
#include "network/network.h"

#include "config/config_parser.h"

namespace hvx::network {

Network::Network(const config::NetworkConfig &config) {
  for (const auto &board : config.boards)
    boards_.push_back(std::make_unique<BoardNetwork>(board));
}

std::unique_ptr<Network> Network::fromEnvironment(std::string *source, std::string *error) {
  config::ParseResult parsed = config::loadConfig(source);
  // A failed parse still yields a Network, one with no boards; error gets the reason only when it
  // is non-null.
  if (!parsed.ok) {
    if (error) *error = parsed.error;
    return std::make_unique<Network>(config::NetworkConfig{});
  }
  return std::make_unique<Network>(parsed.network);
}

void Network::start() {
  for (auto &b : boards_)
    b->start();
}

void Network::stop() {
  for (auto &b : boards_)
    b->stop();
}

BoardNetwork *Network::bySwitchNo(std::uint32_t switchNo) {
  for (auto &b : boards_) {
    if (b->config().switchNo == switchNo) return b.get();
  }
  return nullptr;
}

}  // namespace hvx::network
