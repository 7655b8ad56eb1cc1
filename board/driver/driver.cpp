#include "driver/driver.h"

#include <cstdio>
#include <string>

#include "config/printable.h"

namespace hvx::driver {

namespace {

// One line on standard error. Parts of it come from outside (the path in the
// environment, words of the file, interface names): they are escaped, so
// nothing reaches the terminal as a control sequence and no NUL cuts the line.
void report(const std::string &text) {
  constexpr std::size_t kMaxLine = 400;
  const std::string line = "TERNOX: " + config::printable(text, kMaxLine) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

Driver &Driver::instance() {
  static Driver driver;
  return driver;
}

Driver::Driver() {
  std::string source;
  std::string error;
  network_ = network::Network::fromEnvironment(&source, &error);
  if (!error.empty()) {
    // The driver has no other way to tell: it offers no boards at all.
    report("board configuration " + source + ": " + error + "; no boards offered");
  }
  for (std::size_t i = 0; i < network_->size(); ++i) {
    network::BoardNetwork &board = network_->board(i);
    const std::string name = "board " + std::to_string(board.config().switchNo);
    if (!board.portProblem().empty()) report(name + ": " + board.portProblem());
    if (!board.traceProblem().empty()) {
      report(name + ": trace " + board.config().traceFile + ": " + board.traceProblem());
    }
    board.setReporter([name](const std::string &text) { report(name + ": " + text); });
  }
  network_->start();
  for (std::size_t i = 0; i < network_->size(); ++i) {
    network::BoardNetwork &board = network_->board(i);
    if (!board.endpointProblem().empty()) {
      report("board " + std::to_string(board.config().switchNo) +
             ": socketcand endpoint: " + board.endpointProblem());
    }
  }
  for (std::size_t i = 0; i < network_->size(); ++i) {
    boards_.push_back(std::make_unique<SoftwareBoard>(network_->board(i)));
  }
}

Driver::~Driver() {
  network_->stop();
  boards_.clear();
  network_.reset();
}

SoftwareBoard *Driver::byIndex(std::uint32_t index) {
  return index < boards_.size() ? boards_[index].get() : nullptr;
}

SoftwareBoard *Driver::bySwitchNo(std::uint32_t board) {
  for (auto &b : boards_) {
    if (b->switchNo() == board) return b.get();
  }
  return nullptr;
}

}  // namespace hvx::driver
