#include "simnet/simulated_network.h"

#include <cstdio>

#include "can/trace/bus_trace.h"
#include "config/printable.h"

namespace hvx::simnet {

SimulatedNetwork::~SimulatedNetwork() {
  stop();
}

namespace {

std::string traceFileName(const std::string &dir, std::uint8_t switchNo) {
  char name[16];
  std::snprintf(name, sizeof name, "board%02u.log", static_cast<unsigned>(switchNo));
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The network of one board of this program: its configuration without an
// endpoint (the program opens its own, or none on an interface), traced into
// traceDir when one is given, with problems reported on standard error.
// `traceFile` is the trace it writes.
std::unique_ptr<network::BoardNetwork> boardNetwork(const config::BoardConfig &b,
                                                    const std::string &traceDir,
                                                    std::string &traceFile) {
  config::BoardConfig own = b;
  own.socketcand.reset();
  if (!traceDir.empty()) own.traceFile = traceFileName(traceDir, b.switchNo);
  traceFile = own.traceFile;
  auto network = std::make_unique<network::BoardNetwork>(own);
  network->setReporter([switchNo = b.switchNo](const std::string &text) {
    const std::string line = "hvx_simnet: board " + std::to_string(switchNo) + ": " +
                             config::printable(text, 400) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
  });
  return network;
}

// What the program tells of a board it serves.
ServedBus servedBus(const config::BoardConfig &b, const network::BoardNetwork &network) {
  ServedBus s;
  s.switchNo = b.switchNo;
  if (network.trace()) s.trace = network.trace()->path();
  for (const auto &node : b.nodes)
    s.nodes.push_back(node.nodeId);
  return s;
}

}  // namespace

bool SimulatedNetwork::start(const config::NetworkConfig &config, std::uint16_t basePort,
                             std::string &error, const std::string &traceDir) {
  stop();
  for (std::size_t k = 0; k < config.boards.size(); ++k) {
    const config::BoardConfig &b = config.boards[k];
    if (b.port == config::PortKind::kSocketCan) {
      if (!b.simulateOnInterface) {
        skipped_.push_back({b.switchNo, "SocketCAN interface " + b.interfaceName +
                                            ": real devices, nothing to simulate ('simulate yes' "
                                            "puts the board's nodes there)"});
        continue;
      }
      if (!startOnInterface(b, traceDir, error)) {
        stop();
        return false;
      }
      continue;
    }
    can::SocketcandOptions options;
    if (b.socketcand) {
      options.address = b.socketcand->address;
      options.port = b.socketcand->port;
    } else if (basePort == 0) {
      options.port = 0;
    } else if (basePort + k > 65535) {
      error = "board " + std::to_string(b.switchNo) + ": no port left above --base-port";
      stop();
      return false;
    } else {
      options.port = static_cast<std::uint16_t>(basePort + k);
    }

    // This program opens the endpoint itself, whether configured or not.
    std::string traceFile;
    Board board;
    board.network = boardNetwork(b, traceDir, traceFile);
    if (!board.network->traceProblem().empty()) {
      error = "board " + std::to_string(b.switchNo) + ": trace " + traceFile + ": " +
              board.network->traceProblem();
      board.network.reset();
      stop();
      return false;
    }
    core::EventLoop &loop = board.network->loop();
    board.server = std::make_unique<can::SocketcandServer>(options, loop.poster(), loop.clock());
    std::string why;
    if (!board.server->start(why)) {
      error = "board " + std::to_string(b.switchNo) + ": " + why;
      board.server.reset();
      board.network.reset();
      stop();
      return false;
    }
    // The endpoint joins before the slaves power on, so a client connected
    // early sees their boot-up messages.
    board.network->addStation(board.server.get());
    board.attached = true;
    board.network->start();

    ServedBus s = servedBus(b, *board.network);
    s.endpoint = board.server->endpoint();
    served_.push_back(std::move(s));
    boards_.push_back(std::move(board));
  }
  return true;
}

bool SimulatedNetwork::startOnInterface(const config::BoardConfig &b, const std::string &traceDir,
                                        std::string &error) {
  const std::string name = "board " + std::to_string(b.switchNo) + ": ";
  // Whoever is on the interface reaches the slaves there: no endpoint.
  std::string traceFile;
  Board board;
  board.network = boardNetwork(b, traceDir, traceFile);
  if (!board.network->portProblem().empty()) {
    error = name + board.network->portProblem();
    return false;
  }
  if (!board.network->traceProblem().empty()) {
    error = name + "trace " + traceFile + ": " + board.network->traceProblem();
    return false;
  }
  board.network->start();

  ServedBus s = servedBus(b, *board.network);
  s.interfaceName = b.interfaceName;
  served_.push_back(std::move(s));
  boards_.push_back(std::move(board));
  return true;
}

void SimulatedNetwork::stop() {
  for (Board &b : boards_) {
    if (b.attached) b.network->removeStation(b.server.get());
    if (b.server) b.server->stop();
    b.network->stop();
  }
  // The servers go before their boards: their queued work refers to the loop.
  for (Board &b : boards_)
    b.server.reset();
  boards_.clear();
  served_.clear();
  skipped_.clear();
}

}  // namespace hvx::simnet
