// The firmware answering late: the exchange that waited for the reply times
// out, the late reply is flushed by the next exchange and never taken as its
// answer, and that next exchange gets its own.
#include "fault_fixture.h"

namespace hvx::faults {
namespace {

TEST_F(FaultTest, LateReplyIsFlushedNotTakenForTheNextAnswer) {
  startMaster(k1000kbit, {kDigital});
  ASSERT_EQ(TERNOX_SimulateFault(kBoard, 0, TERNOX_FAULT_HOLD_REPLIES, 1, 0), 0);
  EXPECT_EQ(HALVEX_InstallPDO(kBoard, kDigital, 0x381, 0x1802), 121);
  // The held status reply arrives now, after its exchange gave up.
  ASSERT_EQ(TERNOX_SimulateFault(kBoard, 0, TERNOX_FAULT_HOLD_REPLIES, 0, 0), 0);

  // Taken as the answer, the one-byte status would read as "success" and
  // leave the state unwritten.
  std::uint8_t state = 0xEE;
  ASSERT_EQ(HALVEX_NMTGetState(kBoard, kDigital, &state), 0);
  EXPECT_EQ(state, 5);

  // Late twice in a row, then answered in time: still each its own.
  ASSERT_EQ(TERNOX_SimulateFault(kBoard, 0, TERNOX_FAULT_HOLD_REPLIES, 1, 0), 0);
  std::uint8_t list[HALVEX_NODE_LIST_SIZE] = {};
  EXPECT_EQ(HALVEX_GetNodeList(kBoard, list), 121);
  ASSERT_EQ(TERNOX_SimulateFault(kBoard, 0, TERNOX_FAULT_HOLD_REPLIES, 0, 0), 0);
  std::vector<std::uint8_t> name;
  ASSERT_EQ(sdoRead(kDigital, 0x1008, 0, name), 0);
  EXPECT_EQ(std::string(name.begin(), name.end()), kLongName);
  ASSERT_EQ(HALVEX_GetNodeList(kBoard, list), 0);
  EXPECT_EQ(list[0], 1 << kDigital);
}

}  // namespace
}  // namespace hvx::faults
