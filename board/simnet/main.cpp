// hvx_simnet: runs a configuration's simulated CANopen network on its own and
// serves each board's virtual bus on a socketcand endpoint until Ctrl-C.
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "config/config_parser.h"
#include "config/printable.h"
#include "devices/device_description.h"
#include "simnet/simnet_options.h"
#include "simnet/simulated_network.h"

namespace {

using hvx::config::ParseResult;

// Joins node ids for the board lines: {} gives "no nodes", {3} gives "node 3", {3, 5} gives "nodes
// 3, 5".
std::string nodeList(const std::vector<std::uint8_t> &nodes) {
  if (nodes.empty()) return "no nodes";
  std::string s = nodes.size() == 1 ? "node " : "nodes ";
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i != 0) s += ", ";
    // std::to_string takes the uint8_t as a number, so node 3 prints as "3" and not as a control
    // character.
    s += std::to_string(nodes[i]);
  }
  return s;
}

// --eds: the description of one configured node on standard output.
int printDescription(const hvx::config::NetworkConfig &network,
                     const hvx::simnet::SimnetOptions::EdsRequest &request) {
  // Finds the first board with the requested switch number that holds the requested node, and
  // names the description as edsFileName would publish it.
  for (const auto &board : network.boards) {
    if (board.switchNo != request.board) continue;
    for (const auto &node : board.nodes) {
      if (node.nodeId != request.node) continue;
      std::cout << hvx::devices::deviceDescription(
          node, hvx::simnet::edsFileName(request.board, request.node));
      return 0;
    }
  }
  // Reached when the board is absent or lacks the node; exit code 2 matches a bad command line,
  // and the int casts print numbers rather than characters.
  std::cerr << "hvx_simnet: board " << int(request.board) << " has no node " << int(request.node)
            << "\n";
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  const auto parsed = hvx::simnet::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok) {
    std::cerr << "hvx_simnet: " << parsed.error << "\n" << hvx::simnet::kUsage;
    return 2;
  }
  if (parsed.options.help) {
    std::cout << hvx::simnet::kUsage;
    return 0;
  }

  std::string source;
  ParseResult config;
  // An explicit path is both what gets loaded and what gets reported; otherwise loadConfig writes
  // into source what it used.
  if (parsed.options.configPath) {
    source = *parsed.options.configPath;
    config = hvx::config::loadConfigFile(source);
  } else {
    config = hvx::config::loadConfig(&source);
  }
  if (!config.ok) {
    // The path and the file's words are outside text: printed escaped.
    std::cerr << "hvx_simnet: " << hvx::config::printable(source + ": " + config.error, 400)
              << "\n";
    return 2;
  }

  // --eds is answered from the configuration alone and returns before signals are blocked or any
  // board starts.
  if (parsed.options.eds) return printDescription(config.network, *parsed.options.eds);

  // SIGINT and SIGTERM are taken by sigwait below, in this thread only: block
  // them before any thread starts so that every thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  hvx::simnet::SimulatedNetwork network;
  std::string error;
  if (!network.start(config.network, parsed.options.basePort, error,
                     parsed.options.traceDir.value_or(std::string()))) {
    std::cerr << "hvx_simnet: " << hvx::config::printable(error, 400) << "\n";
    // Exit code 1 marks a failure at run time, 2 a bad command line or configuration.
    return 1;
  }
  std::cout << "hvx_simnet: " << source << "\n";
  for (const auto &s : network.skipped()) {
    std::cout << "board " << int(s.switchNo) << ": skipped, " << s.reason << "\n";
  }
  for (const auto &s : network.served()) {
    // An empty interface name means a virtual bus served on a socketcand endpoint; otherwise the
    // slaves sit on that SocketCAN interface.
    if (s.interfaceName.empty()) {
      std::cout << "board " << int(s.switchNo) << ": socketcand " << s.endpoint << " ("
                << nodeList(s.nodes) << ")\n";
    } else {
      std::cout << "board " << int(s.switchNo) << ": SocketCAN "
                << hvx::config::printable(s.interfaceName, 40) << " (" << nodeList(s.nodes)
                << ")\n";
    }
    if (!s.trace.empty()) {
      std::cout << "board " << int(s.switchNo) << ": trace " << hvx::config::printable(s.trace, 400)
                << "\n";
    }
  }
  // With every board skipped there is nothing to wait for; the network's destructor stops whatever
  // started.
  if (network.served().empty()) {
    std::cout << "hvx_simnet: no virtual bus to serve\n";
    return 1;
  }
  std::cout << "hvx_simnet: serving; Ctrl-C stops" << std::endl;

  int received = 0;
  // Blocks until SIGINT or SIGTERM arrives; because both are blocked, neither ends the process on
  // its own, and which one came is not used.
  sigwait(&stopSignals, &received);
  std::cout << "hvx_simnet: stopping" << std::endl;
  network.stop();
  return 0;
}
