// PDO set-up, traffic, remote requests, SYNC and ring overflow through the library.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "e2e_fixture.h"

namespace hvx::e2e {
namespace {

std::uint32_t mappingOf(std::uint16_t index, std::uint8_t sub, std::uint8_t bits) {
  return std::uint32_t{index} << 16 | std::uint32_t{sub} << 8 | bits;
}

TEST_F(EndToEnd, CobIdAndMappingInfoMatchTheSlaveDictionary) {
  ASSERT_EQ(HALVEX_AddNode(kBoard, kMixed), 0);
  std::uint16_t sync = 0, emcy = 0, rx[252], tx[252];
  std::uint8_t rxCount = 0, txCount = 0;
  ASSERT_EQ(HALVEX_COBIDInfo(kBoard, kMixed, &sync, &emcy, &rxCount, rx, &txCount, tx), 0);
  EXPECT_EQ(sync, sdoValue(kMixed, 0x1005, 0) & 0x7FF);
  EXPECT_EQ(emcy, sdoValue(kMixed, 0x1014, 0) & 0x7FF);
  // Every listed PDO is a valid one of the slave, in slot order.
  ASSERT_GE(txCount, 2);  // digital group and analogue channels
  ASSERT_GE(rxCount, 2);
  for (int i = 0; i < txCount; ++i) {
    std::uint8_t first = 0, number = 0, entries = 0, length = 0, data[48];
    std::uint32_t mapping[12] = {};
    ASSERT_EQ(
        HALVEX_PDOMappingInfo(kBoard, tx[i], &first, &number, &entries, &length, data, mapping), 0);
    EXPECT_EQ(sdoValue(kMixed, static_cast<std::uint16_t>(0x1800 + number), 1), tx[i]);
    auto mapIndex = static_cast<std::uint16_t>(0x1A00 + number);
    ASSERT_EQ(sdoValue(kMixed, mapIndex, 0), entries);
    unsigned bits = 0;
    for (int e = 0; e < entries; ++e) {
      EXPECT_EQ(mapping[e], sdoValue(kMixed, mapIndex, static_cast<std::uint8_t>(e + 1)));
      bits += mapping[e] & 0xFF;
    }
    EXPECT_EQ(length, (bits + 7) / 8);
  }
  EXPECT_EQ(tx[0], 0x183);
  EXPECT_EQ(rx[0], 0x203);
}

TEST_F(EndToEnd, PdoInstalledMappedAndParameterisedOnTheSlave) {
  ASSERT_EQ(HALVEX_AddNode(kBoard, kMixed), 0);
  // The way the utility installs a new transmit PDO: try 0x1800 + i until one takes it.
  int slot = -1;
  for (int i = 0; i < 16 && slot < 0; ++i) {
    if (HALVEX_InstallPDO(kBoard, kMixed, 0x2A3, static_cast<std::uint16_t>(0x1800 + i)) == 0) {
      slot = i;
    }
  }
  ASSERT_GE(slot, 2);  // 0x1800 and 0x1801 hold the device's own PDOs
  auto comm = static_cast<std::uint16_t>(0x1800 + slot);
  auto map = static_cast<std::uint16_t>(0x1A00 + slot);
  // Nothing is mapped yet: the PDO stays invalid until its first entry.
  EXPECT_EQ(sdoValue(kMixed, comm, 1), 0x800002A3u);

  const std::uint32_t di = mappingOf(0x6000, 1, 8), ai = mappingOf(0x6401, 1, 16);
  ASSERT_EQ(HALVEX_DynamicPDO(kBoard, kMixed, 0x2A3, 1, 1, &di), 0);
  EXPECT_EQ(sdoValue(kMixed, comm, 1), 0x2A3u);
  ASSERT_EQ(HALVEX_DynamicPDO(kBoard, kMixed, 0x2A3, 1, 2, &ai), 0);
  EXPECT_EQ(sdoValue(kMixed, map, 0), 2u);
  EXPECT_EQ(sdoValue(kMixed, map, 1), di);
  EXPECT_EQ(sdoValue(kMixed, map, 2), ai);
  // An output is not mappable into a transmit PDO: the slave refuses, the firmware says so.
  const std::uint32_t out = mappingOf(0x6200, 1, 8);
  EXPECT_EQ(HALVEX_DynamicPDO(kBoard, kMixed, 0x2A3, 1, 3, &out), 39);
  EXPECT_EQ(sdoValue(kMixed, map, 0), 2u);

  // A receive PDO with DO and AO entries.
  ASSERT_EQ(HALVEX_DynamicPDO(kBoard, kMixed, 0x323, 0, 0, &di), 0);  // entry 0: set it up
  const std::uint32_t dout = mappingOf(0x6200, 1, 8), aout = mappingOf(0x6411, 1, 16);
  ASSERT_EQ(HALVEX_DynamicPDO(kBoard, kMixed, 0x323, 0, 1, &dout), 0);
  ASSERT_EQ(HALVEX_DynamicPDO(kBoard, kMixed, 0x323, 0, 2, &aout), 0);

  ASSERT_EQ(HALVEX_ChangePDOCobID(kBoard, kMixed, 0x2A3, 0x2B3), 0);
  EXPECT_EQ(sdoValue(kMixed, comm, 1), 0x2B3u);
  ASSERT_EQ(HALVEX_PDOTxType(kBoard, kMixed, 0x2B3, 1), 0);
  EXPECT_EQ(sdoValue(kMixed, comm, 2), 1u);
  ASSERT_EQ(HALVEX_SetEventTimer(kBoard, kMixed, 0x2B3, 250), 0);
  EXPECT_EQ(sdoValue(kMixed, comm, 5), 250u);
  EXPECT_EQ(sdoValue(kMixed, comm, 1), 0x2B3u);  // valid again

  ASSERT_EQ(HALVEX_RemovePDO(kBoard, kMixed, 0x2B3, 1, 1), 0);  // first entry
  EXPECT_EQ(sdoValue(kMixed, map, 0), 1u);
  EXPECT_EQ(sdoValue(kMixed, map, 1), ai);
  ASSERT_EQ(HALVEX_RemovePDO(kBoard, kMixed, 0x2B3, 1, 0), 0);  // the whole PDO
  EXPECT_NE(sdoValue(kMixed, comm, 1) & 0x80000000u, 0u);
}

// A network of one strict slave (heartbeat only, bit 30 of its transmit PDOs
// fixed, no valid PDO with an empty mapping) on a board of its own.
class StrictSlave : public EndToEnd {
 protected:
  static constexpr std::uint32_t kStrictBoard = 6;
  static constexpr std::uint8_t kNode = 9;
  void SetUp() override {
    path_ = ::testing::TempDir() + "strict-network-" + std::to_string(::getpid()) + ".conf";
    std::ofstream(path_) << "board " << kStrictBoard << "\n  node " << int(kNode)
                         << "\n    strict yes\n    heartbeat-ms 100\n";
    ::setenv("TERNOX_CONFIG", path_.c_str(), 1);
    ASSERT_EQ(HALVEX_ActiveBoard(kStrictBoard), 0);
    ASSERT_EQ(HALVEX_InitMaster(kStrictBoard, 7), 0);
    ASSERT_EQ(HALVEX_AddNode(kStrictBoard, kNode), 0);
  }
  void TearDown() override {
    HALVEX_ShutdownMaster(kStrictBoard);
    HALVEX_CloseBoard(kStrictBoard);
    std::remove(path_.c_str());
  }
  static std::uint32_t value(std::uint16_t index, std::uint8_t sub) {
    std::uint8_t reply[HALVEX_MAX_REPLY] = {};
    std::uint16_t length = 0;
    EXPECT_EQ(HALVEX_SDOReadData(kStrictBoard, kNode, index, sub, &length, reply), 0);
    EXPECT_EQ(length, 8);
    return reply[4] | (reply[5] << 8) | (reply[6] << 16) | (std::uint32_t{reply[7]} << 24);
  }
  std::string path_;
};

TEST_F(StrictSlave, EventTimerKeepsTheDevicesBitsAndValidity) {
  // Transmit PDO 1 as the device set it up: valid, bit 30 set.
  const std::uint16_t own = 0x180 + kNode;
  ASSERT_EQ(value(0x1800, 1), 0x40000000u | own);
  ASSERT_EQ(HALVEX_SetEventTimer(kStrictBoard, kNode, own, 300), 0);
  EXPECT_EQ(value(0x1800, 5), 300u);
  EXPECT_EQ(value(0x1800, 1), 0x40000000u | own);

  // A PDO with nothing mapped stays invalid: the device would refuse it valid.
  int slot = -1;
  for (int i = 1; i < 8 && slot < 0; ++i) {
    if (HALVEX_InstallPDO(kStrictBoard, kNode, 0x2A9, static_cast<std::uint16_t>(0x1800 + i)) ==
        0) {
      slot = i;
    }
  }
  ASSERT_GE(slot, 1);
  const auto comm = static_cast<std::uint16_t>(0x1800 + slot);
  const std::uint32_t before = value(comm, 1);
  ASSERT_NE(before & 0x80000000u, 0u);
  EXPECT_EQ(HALVEX_SetEventTimer(kStrictBoard, kNode, 0x2A9, 40), 0);
  EXPECT_EQ(value(comm, 5), 40u);
  EXPECT_EQ(value(comm, 1), before);
  EXPECT_NE(before & 0x40000000u, 0u);
}

TEST_F(EndToEnd, TransmitPdosArriveWithIncreasingTimeStamps) {
  ASSERT_EQ(HALVEX_AddNode(kBoard, kDigital), 0);
  ASSERT_TRUE(eventually([] { return HALVEX_ReadPDOCount(kBoard) >= 4; }));
  std::vector<PdoMessage> got = drainPdos();
  ASSERT_GE(got.size(), 4u);
  for (std::size_t i = 1; i < got.size(); ++i)
    EXPECT_GT(got[i].time, got[i - 1].time);
  for (const auto &m : got) {
    EXPECT_EQ(m.cobId, 0x181);
    EXPECT_EQ(m.length, 2);
  }
  // Time stamps count from the master start: after a restart the node's
  // first PDO (sent as it starts) is stamped before the last one of the
  // second or more of traffic above.
  ASSERT_EQ(HALVEX_InitMaster(kBoard, 7), 0);
  ASSERT_EQ(HALVEX_AddNode(kBoard, kDigital), 0);
  ASSERT_TRUE(eventually([] { return HALVEX_ReadPDOCount(kBoard) >= 1; }));
  std::vector<PdoMessage> restarted = drainPdos();
  ASSERT_FALSE(restarted.empty());
  EXPECT_LT(restarted.front().time, got.back().time);
}

TEST_F(EndToEnd, PdoWriteDrivesTheOutputs) {
  ASSERT_EQ(HALVEX_AddNode(kBoard, kDigital), 0);
  const std::uint8_t data[2] = {0x3C, 0xC3};
  ASSERT_EQ(HALVEX_PDOWrite(kBoard, 0x201, 0, 2, data), 0);
  ASSERT_TRUE(eventually([] { return sdoValue(kDigital, 0x6200, 1) == 0x3C; }));
  EXPECT_EQ(sdoValue(kDigital, 0x6200, 2), 0xC3u);
}

TEST_F(EndToEnd, RemoteRequestIsAnswered) {
  ASSERT_EQ(HALVEX_AddNode(kBoard, kAnalog), 0);
  std::uint8_t length = 0, data[8] = {};
  std::uint32_t high = 0xFFFFFFFF, low = 0xFFFFFFFF;
  ASSERT_EQ(HALVEX_PDORemote(kBoard, 0x282, &length, data, &high, &low), 0);
  EXPECT_EQ(length, 8);  // analogue channels 1-4, the device's second transmit PDO
  EXPECT_EQ(high, 0u);
  EXPECT_NE(low, 0xFFFFFFFFu);
  // The answer carries the inputs as the slave holds them: compare while they stay put.
  ASSERT_TRUE(eventually([] { return sdoValue(kAnalog, 0x6401, 1) != 0; }));  // off rest
  bool compared = false;
  for (int attempt = 0; attempt < 5 && !compared; ++attempt) {
    Bytes before = analogInputs(kAnalog, 4);
    ASSERT_EQ(HALVEX_PDORemote(kBoard, 0x282, &length, data, &high, &low), 0);
    if (analogInputs(kAnalog, 4) != before) continue;  // an input changed meanwhile
    EXPECT_EQ(Bytes(data, data + length), before);
    compared = true;
  }
  EXPECT_TRUE(compared);
  // Nobody sends 0x5FF: the firmware answers with its status.
  EXPECT_EQ(HALVEX_PDORemote(kBoard, 0x5FF, &length, data, &high, &low), 47);
}

TEST_F(EndToEnd, CyclicSyncDrivesSynchronousPdos) {
  ASSERT_EQ(HALVEX_AddNode(kBoard, kMixed), 0);
  ASSERT_EQ(HALVEX_PDOTxType(kBoard, kMixed, 0x183, 1), 0);  // on every SYNC
  drainPdos();
  ASSERT_EQ(HALVEX_SendSYNC(kBoard, 0x80, 100), 0);   // every 10 ms
  ASSERT_EQ(HALVEX_SendSYNC(kBoard, 0x81, 5000), 0);  // a second cyclic SYNC
  std::uint8_t count = 0;
  std::uint16_t ids[8];
  std::uint32_t periods[8];
  ASSERT_EQ(HALVEX_GetSYNCingID(kBoard, &count, ids, periods), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(ids[0], 0x80);
  EXPECT_EQ(periods[0], 100u);
  EXPECT_EQ(ids[1], 0x81);
  // The inputs change once a second; a synchronous PDO comes with every SYNC.
  std::vector<PdoMessage> synced;
  eventually([&] {
    for (const PdoMessage &m : drainPdos()) {
      if (m.cobId == 0x183) synced.push_back(m);
    }
    return synced.size() >= 20;
  });
  ASSERT_EQ(HALVEX_SendSYNC(kBoard, 0x80, 0), 0);  // period 0 ends it
  ASSERT_EQ(HALVEX_SendSYNC(kBoard, 0x81, 0), 0);
  ASSERT_EQ(HALVEX_GetSYNCingID(kBoard, &count, ids, periods), 0);
  EXPECT_EQ(count, 0);
  EXPECT_GE(synced.size(), 20u);
}

TEST_F(EndToEnd, BurstLargerThanTheRingLeavesTheNewest255) {
  ASSERT_EQ(HALVEX_AddNode(kBoard, kMixed), 0);
  // Only the burst and one marker reach the ring: the digital PDO (the one the
  // burst repeats) waits for 240 SYNCs, the analogue one (the marker) sends on each.
  ASSERT_EQ(HALVEX_PDOTxType(kBoard, kMixed, 0x183, 240), 0);
  ASSERT_EQ(HALVEX_PDOTxType(kBoard, kMixed, 0x283, 1), 0);
  drainPdos();
  ASSERT_EQ(TERNOX_SimulateFault(kBoard, kMixed, TERNOX_FAULT_PDO_BURST, 300, 0), 0);
  ASSERT_TRUE(eventually([] { return HALVEX_ReadPDOCount(kBoard) == 255; }));
  // The marker queues behind what is left of the burst in the node's send queue.
  ASSERT_EQ(HALVEX_SendSYNC(kBoard, 0x80, 0), 0);
  // Fences: the node's SDO answer queues behind the marker, so the firmware
  // holds the marker once it comes; a remote reply goes to the host after it.
  sdoValue(kMixed, 0x1000, 0);
  std::uint8_t length = 0, data[8] = {};
  std::uint32_t high = 0, low = 0;
  ASSERT_EQ(HALVEX_PDORemote(kBoard, 0x283, &length, data, &high, &low), 0);

  EXPECT_EQ(HALVEX_ReadPDOCount(kBoard), 255);
  std::vector<PdoMessage> got = drainPdos();
  ASSERT_EQ(got.size(), 255u);
  for (std::size_t i = 0; i + 1 < got.size(); ++i)
    EXPECT_EQ(got[i].cobId, 0x183) << i;
  EXPECT_EQ(got.back().cobId, 0x283);  // sent last, read last
  for (std::size_t i = 1; i < got.size(); ++i)
    EXPECT_GE(got[i].time, got[i - 1].time);
  // The time-stamp unit on the board's own clock: the burst's frames follow
  // each other on the bus by their bit time, 55 to 70 us for one data byte at
  // 1 Mbit/s, so 253 of them span 139 to 177 units of 0.1 ms (a frame of
  // another node may slip in between).
  const std::uint64_t span = got[253].time - got[0].time;
  EXPECT_GE(span, 135u);
  EXPECT_LE(span, 185u);
  EXPECT_EQ(HALVEX_ReadPDOCount(kBoard), 0);
}

}  // namespace
}  // namespace hvx::e2e
