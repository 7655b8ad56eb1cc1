/*
 * Sets up the fault tests' shared network. The suite setup, run once per process, writes the
 * configuration to a temporary file, points TERNOX_CONFIG at it, makes one board call so the
 * driver reads it, and deletes the file. Each test then starts with board 7 activated and ends
 * with its injected faults withdrawn and the master and board shut down. sdoRead wraps an SDO
 * upload into a vector.
 */
#include "fault_fixture.h"
#include "free_port.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace hvx::faults {

// Sixty-four 'N' characters: node 1's configured name, which tests compare with the uploaded
// 0x1008 value.
const std::string kLongName(64, 'N');
std::uint16_t FaultTest::port_ = 0;

void FaultTest::SetUpTestSuite() {
  if (port_ != 0) return;  // written already: the driver has read it
  port_ = hvx::testing::freePort();
  // The process id in the file name keeps test processes running at once from sharing a file.
  const std::string path =
      ::testing::TempDir() + "fault-network-" + std::to_string(::getpid()) + ".conf";
  std::ofstream(path) << "board 7\n"
                      << "  timing real\n"
                      << "  socketcand 127.0.0.1:" << port_ << "\n"
                      << "  node 1\n"
                      << "    kind digital\n"
                      << "    name " << kLongName << "\n"
                      << "  node 2\n"
                      << "    kind analog\n"
                      << "    ai 4\n"
                      << "    input-change-ms 20\n";
  ::setenv("TERNOX_CONFIG", path.c_str(), 1);
  // The first board call reads the configuration; the file is not needed after.
  std::uint8_t switchNo = 0;
  HALVEX_GetBoardSwitchNo(0, &switchNo);
  std::remove(path.c_str());
}

void FaultTest::SetUp() {
  ASSERT_EQ(HALVEX_ActiveBoard(kBoard), 0);
}

// The network outlives the test: faults it injected are withdrawn.
void FaultTest::TearDown() {
  TERNOX_SimulateFault(kBoard, 0, TERNOX_FAULT_HOLD_REPLIES, 0, 0);
  for (std::uint8_t node : {kDigital, kAnalog})
    TERNOX_SimulateFault(kBoard, node, TERNOX_FAULT_SILENT, 0, 0);
  // Results are ignored: a test may already have shut down or closed the board.
  HALVEX_ShutdownMaster(kBoard);
  HALVEX_CloseBoard(kBoard);
}

// A failed ASSERT ends only this helper, not the calling test.
void FaultTest::startMaster(std::uint8_t baudCode, const std::vector<std::uint8_t> &nodes) {
  ASSERT_EQ(HALVEX_InitMaster(kBoard, baudCode), 0);
  for (std::uint8_t node : nodes)
    ASSERT_EQ(HALVEX_AddNode(kBoard, node), 0) << "node " << int(node);
}

int32_t FaultTest::sdoRead(std::uint8_t node, std::uint16_t index, std::uint8_t sub,
                           std::vector<std::uint8_t> &out) {
  std::uint8_t reply[HALVEX_MAX_REPLY] = {};
  std::uint16_t length = 0;
  const int32_t rc = HALVEX_SDOReadData(kBoard, node, index, sub, &length, reply);
  // On failure the returned length is ignored and out is left empty.
  out.assign(reply, reply + (rc == 0 ? length : 0));
  return rc;
}

}  // namespace hvx::faults
