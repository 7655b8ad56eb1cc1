#include "network/board_network.h"

#include "can/socketcan/socketcan_port.h"
#include "can/socketcand/socketcand_server.h"
#include "can/virtual/virtual_bus.h"
#include "network/unavailable_port.h"
#ifdef HVX_HAVE_DEVICES
#include "devices/simulated_slave.h"
#endif

namespace hvx::network {

BoardNetwork::BoardNetwork(const config::BoardConfig &config) : config_(config) {
  if (config_.port == config::PortKind::kVirtual) {
    auto timing = config_.timing == config::BitTiming::kInstant ? can::BusTiming::kInstant
                                                                : can::BusTiming::kReal;
    port_ = std::make_unique<can::VirtualBus>(loop_, timing);
  } else {
    port_ = can::SocketCanPort::open(config_.interfaceName, loop_.poster(), loop_.clock(),
                                     portProblem_);
    if (port_ == nullptr) port_ = std::make_unique<UnavailablePort>();
  }
#ifdef HVX_HAVE_DEVICES
  // Simulated slaves live on the virtual bus only; on SocketCAN the devices are real.
  if (config_.port == config::PortKind::kVirtual) {
    for (const auto &node : config_.nodes) {
      slaves_.push_back(std::make_unique<devices::SimulatedSlave>(node));
    }
  }
#endif
}

BoardNetwork::~BoardNetwork() {
  stop();
  if (socketcand_) {
    socketcand_->stop();
    loop_.removeStation(socketcand_.get());
    port_->detach(socketcand_.get());
    socketcand_.reset();
  }
  for (auto &s : slaves_) {
    loop_.removeStation(s.get());
    port_->detach(s.get());
  }
}

void BoardNetwork::start() {
  loop_.start();
  if (attached_) return;
  attached_ = true;
  loop_.runSync([this] {
    for (auto &s : slaves_) {
      port_->attach(s.get());
      loop_.addStation(s.get());
    }
  });
  if (config_.socketcand) serveSocketcand(*config_.socketcand, endpointProblem_);
}

bool BoardNetwork::serveSocketcand(const config::SocketcandEndpoint &endpoint, std::string &error) {
  if (socketcand_) {
    error = "the board is served already at " + socketcand_->endpoint();
    return false;
  }
  can::SocketcandOptions options;
  options.address = endpoint.address;
  options.port = endpoint.port;
  auto server = std::make_unique<can::SocketcandServer>(options, loop_.poster(), loop_.clock());
  if (!server->start(error)) return false;
  socketcand_ = std::move(server);
  addStation(socketcand_.get());
  return true;
}

std::string BoardNetwork::endpoint() const {
  return socketcand_ ? socketcand_->endpoint() : std::string();
}

void BoardNetwork::stop() {
  loop_.stop();
}

void BoardNetwork::addStation(can::CanStation *station) {
  loop_.runSync([this, station] {
    port_->attach(station);
    loop_.addStation(station);
  });
}

void BoardNetwork::removeStation(can::CanStation *station) {
  loop_.runSync([this, station] {
    loop_.removeStation(station);
    port_->detach(station);
  });
}

std::vector<devices::SimulatedSlave *> BoardNetwork::slaves() {
  std::vector<devices::SimulatedSlave *> out;
#ifdef HVX_HAVE_DEVICES
  for (auto &s : slaves_)
    out.push_back(static_cast<devices::SimulatedSlave *>(s.get()));
#endif
  return out;
}

devices::SimulatedSlave *BoardNetwork::slave(std::uint8_t nodeId) {
  for (std::size_t i = 0; i < slaves_.size() && i < config_.nodes.size(); ++i) {
    if (config_.nodes[i].nodeId == nodeId) {
#ifdef HVX_HAVE_DEVICES
      return static_cast<devices::SimulatedSlave *>(slaves_[i].get());
#endif
    }
  }
  return nullptr;
}

}  // namespace hvx::network
