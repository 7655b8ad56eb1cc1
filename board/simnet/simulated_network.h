// A configuration's simulated network running on its own: each board on a
// virtual bus gets its loop, bus and simulated slaves, and its bus is served
// on a socketcand endpoint; a SocketCAN board with 'simulate yes' gets its
// slaves on its interface, where any program on the interface reaches them.
// No master firmware runs: the slaves boot into pre-operational and wait for
// whatever master joins.
//
// Thread contract: owner's thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "can/socketcand/socketcand_server.h"
#include "config/board_config.h"
#include "network/board_network.h"

namespace hvx::simnet {

struct ServedBus {
  std::uint8_t switchNo = 0;
  std::string endpoint;       // "ADDRESS:PORT" of a virtual bus
  std::string interfaceName;  // or the SocketCAN interface the slaves are on
  std::string trace;          // the trace file, if any
  std::vector<std::uint8_t> nodes;
};

struct SkippedBoard {
  std::uint8_t switchNo = 0;
  std::string reason;
};

class SimulatedNetwork {
 public:
  SimulatedNetwork() = default;
  ~SimulatedNetwork();  // stop()
  SimulatedNetwork(const SimulatedNetwork &) = delete;
  SimulatedNetwork &operator=(const SimulatedNetwork &) = delete;

  // Builds and starts every board on a virtual bus and serves it, and the
  // SocketCAN boards whose nodes are simulated on their interface (a missing
  // interface is an error then). A board's
  // configured endpoint wins; otherwise the k-th board of the file is served
  // on 127.0.0.1:basePort+k (basePort 0: a free port each). Returns false with
  // the reason in `error` if an endpoint cannot be served; nothing then runs.
  // A non-empty `traceDir` records every board's bus to
  // traceDir/boardNN.log instead of the configured trace file.
  bool start(const config::NetworkConfig &config, std::uint16_t basePort, std::string &error,
             const std::string &traceDir = {});
  // Stops the endpoints and the boards. Idempotent.
  void stop();

  const std::vector<ServedBus> &served() const { return served_; }
  const std::vector<SkippedBoard> &skipped() const { return skipped_; }

 private:
  bool startOnInterface(const config::BoardConfig &board, const std::string &traceDir,
                        std::string &error);

  struct Board {
    std::unique_ptr<network::BoardNetwork> network;
    std::unique_ptr<can::SocketcandServer> server;
    bool attached = false;
  };
  std::vector<Board> boards_;
  std::vector<ServedBus> served_;
  std::vector<SkippedBoard> skipped_;
};

}  // namespace hvx::simnet
