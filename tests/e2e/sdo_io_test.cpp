// SDO transfers and the CiA 401 I/O shortcuts through the library.
#include <cstring>

#include "e2e_fixture.h"

namespace hvx::e2e {
namespace {

TEST_F(EndToEnd, DeviceNameIsReadSegmentedAndMissingObjectsAbort) {
  ASSERT_EQ(HALVEX_AddNode(kBoard, kDigital), 0);
  Bytes name = sdoRead(kDigital, 0x1008, 0);
  EXPECT_EQ(std::string(name.begin(), name.end()), "HVX Digital I/O 16/16");

  Bytes missing = sdoRead(kDigital, 0x2345, 0);
  ASSERT_EQ(missing.size(), 8u);
  EXPECT_EQ(missing[0], 0x80);
  EXPECT_EQ(missing[1] | (missing[2] << 8), 0x2345);
  std::uint32_t code =
      missing[4] | (missing[5] << 8) | (missing[6] << 16) | (std::uint32_t{missing[7]} << 24);
  EXPECT_EQ(code, 0x06020000u);  // object does not exist

  // A long download goes segmented; writing a read-only object is refused.
  std::uint8_t reply[HALVEX_MAX_REPLY];
  std::uint16_t length = 0;
  const std::uint8_t text[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  ASSERT_EQ(HALVEX_SDOWriteData(kBoard, kDigital, 0x1008, 0, 6, text, &length, reply), 0);
  EXPECT_EQ(reply[0], 0x80);
}

TEST_F(EndToEnd, DigitalAndAnalogueIo) {
  ASSERT_EQ(HALVEX_AddNode(kBoard, kMixed), 0);
  ASSERT_EQ(HALVEX_WriteDO(kBoard, kMixed, 1, 0xA5), 0);
  EXPECT_EQ(sdoValue(kMixed, 0x6200, 1), 0xA5u);
  ASSERT_EQ(HALVEX_WriteAO(kBoard, kMixed, 2, 0x1234), 0);
  EXPECT_EQ(sdoValue(kMixed, 0x6411, 2), 0x1234u);
  // Inputs read through the shortcuts equal the objects they name; compared
  // away from rest (all zero) and while they stay put.
  ASSERT_TRUE(eventually([] { return sdoValue(kMixed, 0x6401, 2) != 0; }));
  bool compared = false;
  for (int attempt = 0; attempt < 5 && !compared; ++attempt) {
    const std::uint32_t diBefore = sdoValue(kMixed, 0x6000, 1);
    const std::uint32_t aiBefore = sdoValue(kMixed, 0x6401, 2);
    std::uint8_t di = 0;
    std::uint16_t ai = 0;
    ASSERT_EQ(HALVEX_ReadDI(kBoard, kMixed, 1, &di), 0);
    ASSERT_EQ(HALVEX_ReadAI(kBoard, kMixed, 2, &ai), 0);
    if (sdoValue(kMixed, 0x6000, 1) != diBefore || sdoValue(kMixed, 0x6401, 2) != aiBefore) {
      continue;  // an input changed meanwhile
    }
    EXPECT_EQ(di, diBefore);
    EXPECT_EQ(ai, aiBefore);
    compared = true;
  }
  EXPECT_TRUE(compared);
  std::uint16_t ai = 0;
  // A channel the device lacks is an aborted transfer.
  EXPECT_EQ(HALVEX_ReadAI(kBoard, kMixed, 9, &ai), 127);
  EXPECT_EQ(HALVEX_WriteDO(kBoard, kMixed, 0, 1), 127);
}

TEST_F(EndToEnd, SilentNodeGivesAFirmwareStatusNotAHang) {
  ASSERT_EQ(HALVEX_AddNode(kBoard, kDigital), 0);
  ASSERT_EQ(TERNOX_SimulateFault(kBoard, kDigital, TERNOX_FAULT_SILENT, 1, 0), 0);
  std::uint8_t reply[HALVEX_MAX_REPLY];
  std::uint16_t length = 0;
  EXPECT_EQ(HALVEX_SDOReadData(kBoard, kDigital, 0x1000, 0, &length, reply), 38);
  std::uint8_t di = 0;
  EXPECT_EQ(HALVEX_ReadDI(kBoard, kDigital, 1, &di), 38);
  std::uint8_t state = 0;
  EXPECT_EQ(HALVEX_NMTGetState(kBoard, kDigital, &state), 37);
}

TEST_F(EndToEnd, InjectedSdoAbortComesBackWithItsCode) {
  ASSERT_EQ(HALVEX_AddNode(kBoard, kAnalog), 0);
  // An injected abort cannot be withdrawn and the network lives as long as
  // the process: it goes on an entry no other test reads (analogue output 1).
  ASSERT_EQ(TERNOX_SimulateFault(kBoard, kAnalog, TERNOX_FAULT_SDO_ABORT, 0x641101, 0x08000020), 0);
  Bytes r = sdoRead(kAnalog, 0x6411, 1);
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(r[0], 0x80);
  EXPECT_EQ(r[7], 0x08);
  EXPECT_EQ(r[4], 0x20);
}

}  // namespace
}  // namespace hvx::e2e
