// Boards, master start, nodes, NMT, guarding and EMCY through the library.
#include "e2e_fixture.h"

namespace hvx::e2e {
namespace {

TEST(EndToEndBoards, SwitchNumbersDifferFromEnumerationOrder) {
  ASSERT_EQ(HALVEX_TotalBoard(), 2);
  std::uint8_t sw = 0xFF;
  ASSERT_EQ(HALVEX_GetBoardSwitchNo(0, &sw), 0);
  EXPECT_EQ(sw, 5);
  ASSERT_EQ(HALVEX_GetBoardSwitchNo(1, &sw), 0);
  EXPECT_EQ(sw, 2);
  // The second board works under its switch number, not its index.
  ASSERT_EQ(HALVEX_ActiveBoard(2), 0);
  ASSERT_EQ(HALVEX_InitMaster(2, 5), 0);
  std::uint16_t version = 0;
  ASSERT_EQ(HALVEX_GetFirmwareVersion(2, &version), 0);
  EXPECT_EQ(version, 0x0102);
  std::uint8_t status = 0xFF;
  ASSERT_EQ(HALVEX_GetCANStatus(2, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(HALVEX_AddNode(2, 6), 0);
  EXPECT_EQ(HALVEX_ShutdownMaster(2), 0);
  EXPECT_EQ(HALVEX_CloseBoard(2), 0);
}

TEST_F(EndToEnd, NodeAddAtTheSlowestBitRate) {
  // 10 kbit/s: every frame takes about 11 ms; learning the node still fits
  // the library's poll budget and the firmware's SDO time-out.
  ASSERT_EQ(HALVEX_InitMaster(kBoard, 0), 0);
  ASSERT_EQ(HALVEX_AddNode(kBoard, kMixed), 0);
  std::uint16_t sync = 0, emcy = 0, rx[252], tx[252];
  std::uint8_t rxCount = 0, txCount = 0;
  ASSERT_EQ(HALVEX_COBIDInfo(kBoard, kMixed, &sync, &emcy, &rxCount, rx, &txCount, tx), 0);
  EXPECT_EQ(emcy, 0x80 + kMixed);
  EXPECT_GE(txCount, 2);
  Bytes name = sdoRead(kMixed, 0x1008, 0);
  EXPECT_EQ(std::string(name.begin(), name.end()), "HVX Mixed I/O");
}

TEST_F(EndToEnd, NodeAddNmtAndNodeList) {
  EXPECT_EQ(HALVEX_AddNode(kBoard, 99), 37);  // nobody answers: the firmware's status
  ASSERT_EQ(HALVEX_AddNode(kBoard, kDigital), 0);
  ASSERT_EQ(HALVEX_AddNode(kBoard, kMixed), 0);
  std::uint8_t state = 0;
  ASSERT_EQ(HALVEX_NMTGetState(kBoard, kDigital, &state), 0);
  EXPECT_EQ(state, 5);  // started by the node add

  ASSERT_EQ(HALVEX_NMTChangeState(kBoard, kDigital, 0x80), 0);
  ASSERT_EQ(HALVEX_NMTGetState(kBoard, kDigital, &state), 0);
  EXPECT_EQ(state, 127);
  ASSERT_EQ(HALVEX_NMTChangeState(kBoard, kDigital, 0x02), 0);
  ASSERT_EQ(HALVEX_NMTGetState(kBoard, kDigital, &state), 0);
  EXPECT_EQ(state, 4);
  ASSERT_EQ(HALVEX_NMTChangeState(kBoard, kDigital, 0x01), 0);
  ASSERT_EQ(HALVEX_NMTGetState(kBoard, kDigital, &state), 0);
  EXPECT_EQ(state, 5);

  std::uint8_t list[16] = {};
  ASSERT_EQ(HALVEX_GetNodeList(kBoard, list), 0);
  EXPECT_EQ(list[0], (1 << kDigital) | (1 << kMixed));
  ASSERT_EQ(HALVEX_RemoveNode(kBoard, kMixed), 0);
  ASSERT_EQ(HALVEX_GetNodeList(kBoard, list), 0);
  EXPECT_EQ(list[0], 1 << kDigital);
}

TEST_F(EndToEnd, GuardingFailureArrivesAsEmcy8130) {
  // Guard time 200 ms, life time 600 ms: a loaded machine (a sanitizer
  // build) stalls the board's loop for well under that.
  constexpr std::uint64_t kLifeTime = 6000;        // in units of 0.1 ms
  ASSERT_EQ(HALVEX_AddNode(kBoard, kDigital), 0);  // its answers tell the board's time
  ASSERT_EQ(HALVEX_AddNode(kBoard, kMixed), 0);
  ASSERT_EQ(HALVEX_NMTGuarding(kBoard, kMixed, 200, 3), 0);
  EXPECT_EQ(sdoValue(kMixed, 0x100C, 0), 200u);  // the slave learnt the guard time
  EXPECT_EQ(sdoValue(kMixed, 0x100D, 0), 3u);
  ASSERT_TRUE(awaitBoardTime(2 * kLifeTime));
  EXPECT_EQ(HALVEX_ReadEMCYCount(kBoard), 0);  // two life times guarded and answering: no failure

  ASSERT_EQ(TERNOX_SimulateFault(kBoard, kMixed, TERNOX_FAULT_SILENT, 1, 0), 0);
  ASSERT_TRUE(eventually([] { return HALVEX_ReadEMCYCount(kBoard) > 0; }));
  std::uint8_t node = 0;
  std::uint16_t cobId = 0;
  std::uint8_t data[8] = {};
  std::uint16_t t[8] = {};
  ASSERT_EQ(HALVEX_ReadEMCY(kBoard, &node, &cobId, data, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                            &t[6], &t[7]),
            0);
  EXPECT_EQ(node, kMixed);
  EXPECT_EQ(cobId, 0x80 + kMixed);
  EXPECT_EQ(data[0] | (data[1] << 8), 0x8130);
  EXPECT_GE(t[0], 2024);  // local arrival time filled in

  // Guard time 0 stops guarding: a node falling silent afterwards is no failure.
  ASSERT_EQ(TERNOX_SimulateFault(kBoard, kMixed, TERNOX_FAULT_SILENT, 0, 0), 0);
  ASSERT_EQ(HALVEX_NMTGuarding(kBoard, kMixed, 0, 1), 0);
  EXPECT_EQ(sdoValue(kMixed, 0x100C, 0), 0u);
  // What the node's own life guarding reported about the silence before the
  // stop may still be on its way: one life time on the board's clock lets it
  // arrive before the ring is emptied.
  ASSERT_TRUE(awaitBoardTime(kLifeTime));
  while (HALVEX_ReadEMCY(kBoard, &node, &cobId, data, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                         &t[6], &t[7]) == 0) {
  }
  ASSERT_EQ(TERNOX_SimulateFault(kBoard, kMixed, TERNOX_FAULT_SILENT, 1, 0), 0);
  ASSERT_TRUE(awaitBoardTime(2 * kLifeTime));
  EXPECT_EQ(HALVEX_ReadEMCYCount(kBoard), 0);
  if (HALVEX_ReadEMCY(kBoard, &node, &cobId, data, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6],
                      &t[7]) == 0) {
    ADD_FAILURE() << "EMCY of node " << int(node) << " on 0x" << std::hex << cobId << ", code 0x"
                  << (data[0] | (data[1] << 8));
  }
}

TEST_F(EndToEnd, SlaveEmcyReachesTheRing) {
  ASSERT_EQ(HALVEX_AddNode(kBoard, kAnalog), 0);
  ASSERT_EQ(TERNOX_SimulateFault(kBoard, kAnalog, TERNOX_FAULT_EMCY, 0x5030, 0x01), 0);
  ASSERT_TRUE(eventually([] { return HALVEX_ReadEMCYCount(kBoard) > 0; }));
  std::uint8_t node = 0;
  std::uint16_t cobId = 0;
  std::uint8_t data[8] = {};
  std::uint16_t t[8] = {};
  ASSERT_EQ(HALVEX_ReadEMCY(kBoard, &node, &cobId, data, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                            &t[6], &t[7]),
            0);
  EXPECT_EQ(node, kAnalog);
  EXPECT_EQ(cobId, 0x82);
  EXPECT_EQ(data[0], 0x30);
  EXPECT_EQ(data[1], 0x50);
  EXPECT_EQ(data[2], 0x01);
}

TEST_F(EndToEnd, SyncAndEmcyIdentifiersChangeOnTheSlave) {
  ASSERT_EQ(HALVEX_AddNode(kBoard, kAnalog), 0);
  ASSERT_EQ(HALVEX_ChangeSYNCID(kBoard, kAnalog, 0x10090), 0);  // only the low 16 bits count
  EXPECT_EQ(sdoValue(kAnalog, 0x1005, 0), 0x90u);
  ASSERT_EQ(HALVEX_ChangeEMCYID(kBoard, kAnalog, 0xA2), 0);
  EXPECT_EQ(sdoValue(kAnalog, 0x1014, 0), 0xA2u);
  // Re-adding the node makes the master learn the new identifiers.
  ASSERT_EQ(HALVEX_AddNode(kBoard, kAnalog), 0);
  std::uint16_t sync = 0, emcy = 0, rx[252], tx[252];
  std::uint8_t rxCount = 0, txCount = 0;
  ASSERT_EQ(HALVEX_COBIDInfo(kBoard, kAnalog, &sync, &emcy, &rxCount, rx, &txCount, tx), 0);
  EXPECT_EQ(sync, 0x90);
  EXPECT_EQ(emcy, 0xA2);
  // EMCY messages now come under the new identifier.
  ASSERT_EQ(TERNOX_SimulateFault(kBoard, kAnalog, TERNOX_FAULT_EMCY, 0x1000, 0x01), 0);
  ASSERT_TRUE(eventually([] { return HALVEX_ReadEMCYCount(kBoard) > 0; }));
  std::uint8_t node = 0;
  std::uint16_t cobId = 0;
  std::uint8_t data[8] = {};
  std::uint16_t t[8] = {};
  ASSERT_EQ(HALVEX_ReadEMCY(kBoard, &node, &cobId, data, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                            &t[6], &t[7]),
            0);
  EXPECT_EQ(cobId, 0xA2);
}

}  // namespace
}  // namespace hvx::e2e
