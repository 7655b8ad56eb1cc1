// End-to-end tests: the real master library over the software board's
// default network (two boards, switch numbers 5 and 2, simulated CiA 401
// slaves on virtual buses with bit timing). The network is built once per
// process; each test leaves it as it found it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "HALVEX.h"
#include "TERNOX_sim.h"
#include "canopen/nmt.h"

namespace hvx::e2e {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint32_t kBoard = 5;   // enumeration index 0
inline constexpr std::uint8_t kDigital = 1;  // di 2, do 2
inline constexpr std::uint8_t kAnalog = 2;   // ai 4, ao 2
inline constexpr std::uint8_t kMixed = 3;    // di 1, do 1, ai 2, ao 2

struct PdoMessage {
  std::uint16_t cobId = 0;
  std::uint8_t length = 0;
  std::uint8_t data[8] = {};
  std::uint64_t time = 0;
};

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(HALVEX_ActiveBoard(kBoard), 0);
    ASSERT_EQ(HALVEX_InitMaster(kBoard, 7), 0);  // 1000 kbit/s
  }
  // The network lives as long as the process: what a test changed on the
  // slaves is undone here, so the next test meets them as the default
  // network defines them. A node reset restores their dictionaries (COB-IDs,
  // PDOs, transmission types, guard times) and outputs.
  void TearDown() override {
    TERNOX_SimulateFault(kBoard, 0, TERNOX_FAULT_HOLD_REPLIES, 0, 0);
    for (std::uint8_t node : {kDigital, kAnalog, kMixed})
      TERNOX_SimulateFault(kBoard, node, TERNOX_FAULT_SILENT, 0, 0);
    std::uint8_t count = 0;
    std::uint16_t ids[8];
    std::uint32_t periods[8];
    if (HALVEX_GetSYNCingID(kBoard, &count, ids, periods) == 0) {
      for (int i = 0; i < count && i < 8; ++i)
        HALVEX_SendSYNC(kBoard, ids[i], 0);
    }
    EXPECT_EQ(HALVEX_NMTChangeState(kBoard, 0, canopen::kNmtResetNode), 0) << "reset of every node";
    HALVEX_ShutdownMaster(kBoard);
    HALVEX_CloseBoard(kBoard);
  }

  static void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  // Waits, bounded, until cond() holds; polls every 5 ms.
  template <typename F>
  static bool eventually(F cond, int limitMs = 5000) {
    for (int t = 0; t < limitMs; t += 5) {
      if (cond()) return true;
      sleepMs(5);
    }
    return cond();
  }

  // The board's clock in units of 0.1 ms: the stamp of a remote request's
  // answer (node 1's transmit PDO; node 1 must be added).
  static std::uint64_t boardClock() {
    std::uint8_t length = 0, data[8] = {};
    std::uint32_t high = 0, low = 0;
    EXPECT_EQ(HALVEX_PDORemote(kBoard, 0x180 + kDigital, &length, data, &high, &low), 0);
    return (std::uint64_t{high} << 32) | low;
  }
  // Waits until the board's clock has gone on by `units`.
  static bool awaitBoardTime(std::uint64_t units) {
    const std::uint64_t start = boardClock();
    return eventually([&] { return boardClock() >= start + units; }, 30000);
  }

  static std::vector<PdoMessage> drainPdos(std::uint32_t board = kBoard) {
    std::vector<PdoMessage> out;
    PdoMessage m;
    std::uint32_t high = 0, low = 0;
    while (HALVEX_ReadPDOMessage(board, &m.cobId, &m.length, m.data, &high, &low) == 0) {
      m.time = (std::uint64_t{high} << 32) | low;
      out.push_back(m);
    }
    return out;
  }

  static Bytes sdoRead(std::uint8_t node, std::uint16_t index, std::uint8_t sub) {
    std::uint8_t reply[HALVEX_MAX_REPLY] = {};
    std::uint16_t length = 0;
    int r = HALVEX_SDOReadData(kBoard, node, index, sub, &length, reply);
    EXPECT_EQ(r, 0) << "SDO read " << std::hex << index << "/" << int(sub);
    return Bytes(reply, reply + length);
  }
  // The value of an expedited upload reply, little-endian.
  static std::uint32_t sdoValue(std::uint8_t node, std::uint16_t index, std::uint8_t sub) {
    Bytes r = sdoRead(node, index, sub);
    if (r.size() != 8 || r[0] == 0x80) {
      ADD_FAILURE() << "no expedited value for " << std::hex << index << "/" << int(sub);
      return 0;
    }
    return r[4] | (r[5] << 8) | (r[6] << 16) | (std::uint32_t{r[7]} << 24);
  }
  // Analogue inputs 1..n (0x6401) as a PDO carries them, two bytes each.
  static Bytes analogInputs(std::uint8_t node, std::uint8_t n) {
    Bytes out;
    for (std::uint8_t c = 1; c <= n; ++c) {
      std::uint32_t v = sdoValue(node, 0x6401, c);
      out.push_back(static_cast<std::uint8_t>(v));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return out;
  }
};

}  // namespace hvx::e2e
