// A small network for the fault tests, written once per process to a
// temporary configuration before the driver first reads it (it reads it once): board 7 on a virtual
// bus with real bit timing and a socketcand endpoint; node 1 digital with a 64-character name (a
// ten-segment upload) and steady inputs; node 2 analogue with inputs that change every 20 ms.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "HALVEX.h"
#include "TERNOX_sim.h"

namespace hvx::faults {

inline constexpr std::uint32_t kBoard = 7;
inline constexpr std::uint8_t kDigital = 1;
inline constexpr std::uint8_t kAnalog = 2;
inline constexpr std::uint8_t k10kbit = 0;
inline constexpr std::uint8_t k1000kbit = 7;
extern const std::string kLongName;

class FaultTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Starts the master at the bit rate and adds the nodes.
  void startMaster(std::uint8_t baudCode, const std::vector<std::uint8_t> &nodes);

  static std::uint16_t socketcandPort() { return port_; }

  static int32_t sdoRead(std::uint8_t node, std::uint16_t index, std::uint8_t sub,
                         std::vector<std::uint8_t> &out);

  static void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  // Waits, bounded, until cond() holds; polls every 2 ms.
  template <typename F>
  static bool eventually(F cond, int limitMs = 10000) {
    for (int t = 0; t < limitMs; t += 2) {
      if (cond()) return true;
      sleepMs(2);
    }
    return cond();
  }

 private:
  static std::uint16_t port_;
};

}  // namespace hvx::faults
