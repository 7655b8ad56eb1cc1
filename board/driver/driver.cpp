#include "driver/driver.h"

#include <cstdio>

namespace hvx::driver {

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
    std::fprintf(stderr, "TERNOX: board configuration %s: %s; no boards offered\n", source.c_str(),
                 error.c_str());
  }
  for (std::size_t i = 0; i < network_->size(); ++i) {
    network::BoardNetwork &board = network_->board(i);
    if (!board.portProblem().empty()) {
      std::fprintf(stderr, "TERNOX: board %u: %s\n", board.config().switchNo,
                   board.portProblem().c_str());
    }
  }
  network_->start();
  for (std::size_t i = 0; i < network_->size(); ++i) {
    network::BoardNetwork &board = network_->board(i);
    if (!board.endpointProblem().empty()) {
      std::fprintf(stderr, "TERNOX: board %u: socketcand endpoint: %s\n", board.config().switchNo,
                   board.endpointProblem().c_str());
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
