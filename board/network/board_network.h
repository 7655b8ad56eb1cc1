// One board's CAN side as the configuration describes it: the board's event
// loop, its CAN port (virtual bus or SocketCAN) and the simulated slaves on
// it. Runs with or without a master firmware attached; the standalone
// simulated-network program uses it without.
//
// Thread contract: construction, start(), stop() and destruction on the
// owner's thread; stations() and port() are used on the loop thread (or
// through runOnLoop()).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "can/can_port.h"
#include "config/board_config.h"
#include "core/event_loop.h"

namespace hvx::devices {
class SimulatedSlave;
}
namespace hvx::can {
class SocketcandServer;
class BusTrace;
}  // namespace hvx::can

namespace hvx::network {

class BoardNetwork {
 public:
  explicit BoardNetwork(const config::BoardConfig &config);
  ~BoardNetwork();  // stops the loop, then takes everything apart

  const config::BoardConfig &config() const { return config_; }
  core::EventLoop &loop() { return loop_; }
  can::CanPort &port() { return *port_; }

  // Starts the loop, attaches the trace and the slaves (they start up and
  // send boot-up) and opens the socketcand endpoint if the configuration asks
  // for one.
  void start();
  // Stops the loop and writes out what the trace has gathered.
  void stop();

  // Attaches a further station (the master firmware, a test station) to the
  // port and lets the loop run it. Blocks until done; any thread but the loop's.
  void addStation(can::CanStation *station);
  void removeStation(can::CanStation *station);

  // Runs `task` on the loop thread and waits for it.
  void runOnLoop(const std::function<void()> &task) { loop_.runSync(task); }

  // The simulated slaves (empty when this build has none). Loop thread only.
  std::vector<devices::SimulatedSlave *> slaves();
  devices::SimulatedSlave *slave(std::uint8_t nodeId);

  // Why the port is not the one asked for, if so (e.g. SocketCAN missing).
  const std::string &portProblem() const { return portProblem_; }
  // Serves the bus on a socketcand endpoint (start() does it when the
  // configuration has one). Returns false with the reason in `error`; one
  // endpoint per board. Owner's thread, after start().
  bool serveSocketcand(const config::SocketcandEndpoint &endpoint, std::string &error);

  // Where the socketcand endpoint serves ("ADDRESS:PORT"), empty if none;
  // why it could not be opened, if so. Valid after start().
  std::string endpoint() const;
  const std::string &endpointProblem() const { return endpointProblem_; }

  // The bus trace of the configuration's `trace` file, if it could be
  // created; why not, if so. The name a trace gives the bus: the SocketCAN
  // interface, or "can" and the switch number for a virtual bus.
  const can::BusTrace *trace() const { return trace_.get(); }
  const std::string &traceProblem() const { return traceProblem_; }
  std::string busName() const;
  // Where a failing trace write is reported (once); standard error if unset.
  // Before start().
  void setReporter(std::function<void(const std::string &)> report) {
    reporter_ = std::move(report);
  }

 private:
  void report(const std::string &text) const;

  config::BoardConfig config_;
  core::EventLoop loop_;
  std::optional<std::int64_t> wallClockOrigin_;  // us since 1970 at the bus's time 0
  std::unique_ptr<can::CanPort> port_;
  std::vector<std::unique_ptr<can::CanStation>> slaves_;
  std::unique_ptr<can::SocketcandServer> socketcand_;
  std::unique_ptr<can::BusTrace> trace_;
  std::function<void(const std::string &)> reporter_;
  std::string portProblem_;
  std::string traceProblem_;
  std::string endpointProblem_;
  bool attached_ = false;
};

}  // namespace hvx::network
