#include "network/board_network.h"

#include <chrono>
#include <cstdio>

#include "can/socketcan/socketcan_port.h"
#include "can/socketcand/socketcand_server.h"
#include "can/trace/bus_trace.h"
#include "can/virtual/virtual_bus.h"
#include "config/printable.h"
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
    // A real bus keeps its own time: the loop is not lowered below the host's
    // other work (see core/board_thread_priority.h).
    loop_.setThreadPriority(core::BoardThreadPriority::kBusTime);
    auto socketCan = can::SocketCanPort::open(config_.interfaceName, loop_.poster(), loop_.clock(),
                                              portProblem_);
    if (socketCan != nullptr) {
      wallClockOrigin_ = socketCan->wallClockOrigin();
      port_ = std::move(socketCan);
    } else {
      port_ = std::make_unique<UnavailablePort>();
    }
  }
  if (!config_.traceFile.empty()) {
    // The wall clock is read once: the stamps then follow the bus's clock. A
    // SocketCAN port's frames carry the kernel's time, placed on the bus's
    // clock with the port's origin: with the same origin the trace shows
    // the kernel's stamps as they were.
    if (!wallClockOrigin_) {
      const auto wall = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
      wallClockOrigin_ = wall - loop_.now();
    }
    trace_ = can::BusTrace::open(
        config_.traceFile, busName(), *wallClockOrigin_,
        [this](const std::string &text) { report(text); }, traceProblem_);
  }
#ifdef HVX_HAVE_DEVICES
  // Simulated slaves live on the virtual bus, and on a SocketCAN interface
  // when the configuration asks for them there; else the devices are real.
  if (config_.port == config::PortKind::kVirtual || config_.simulateOnInterface) {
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
  if (trace_) {
    loop_.removeStation(trace_.get());
    port_->detach(trace_.get());
    trace_.reset();  // writes the rest
  }
}

std::string BoardNetwork::busName() const {
  return config_.port == config::PortKind::kVirtual ? "can" + std::to_string(config_.switchNo)
                                                    : config_.interfaceName;
}

void BoardNetwork::report(const std::string &text) const {
  if (reporter_) {
    reporter_(text);
  } else {
    // Paths and names come from the configuration: printed escaped.
    const std::string line =
        "board " + std::to_string(config_.switchNo) + ": " + config::printable(text, 400) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

void BoardNetwork::start() {
  loop_.start();
  if (attached_) return;
  attached_ = true;
  if (config_.port == config::PortKind::kSocketCan && portProblem_.empty() &&
      port_->state() == can::BusState::kNoInterface) {
    report("SocketCAN interface '" + config_.interfaceName +
           "' is down: frames are refused until it is up (ip link set up " + config_.interfaceName +
           ")");
  }
  loop_.runSync([this] {
    // The trace first: it sees the slaves' boot-up.
    if (trace_) {
      port_->attach(trace_.get());
      loop_.addStation(trace_.get());
    }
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
  if (trace_) trace_->flush();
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
