// The driver's boards: built once, on the first call of any driver function,
// from the configuration named by TERNOX_CONFIG or the default network.
//
// Thread contract: instance() may be called from any thread; the boards are
// created once and live until the process ends.
#pragma once

#include <memory>
#include <vector>

#include "driver/software_board.h"
#include "network/network.h"

namespace hvx::driver {

class Driver {
 public:
  static Driver &instance();
  ~Driver();

  std::size_t count() const { return boards_.size(); }
  SoftwareBoard *byIndex(std::uint32_t index);
  SoftwareBoard *bySwitchNo(std::uint32_t board);

 private:
  Driver();

  std::unique_ptr<network::Network> network_;
  std::vector<std::unique_ptr<SoftwareBoard>> boards_;
};

}  // namespace hvx::driver
