/*
 * Resets the fake driver, the library's board state and every board's receive-ring indices and
 * remote-ready flag before each test. startBoard opens one board, answers its master start with
 * status 0 and then clears the fake's logs, so later checks see only the test's own traffic.
 */
#include "library_fixture.h"

#include "board_state.h"
#include "driver_binding.h"
#include "pause.h"
#include "receive_rings.h"

namespace hvx::test {

void LibraryTest::SetUp() {
  fake::reset();
  hvx::resetBoardState();
  for (uint32_t row = 0; row < HALVEX_MAX_BOARDS; ++row) {
    rings::resetIndices(row);
    rings::clearRemoteReady(row);
  }
}

void LibraryTest::startBoard(uint32_t board, uint8_t baudCode) {
  ASSERT_EQ(HALVEX_ActiveBoard(board), HALVEX_OK);
  fake::scriptReplies({{{0x00}}});
  ASSERT_EQ(HALVEX_InitMaster(board, baudCode), HALVEX_OK);
  fake::clearLog();
}

std::vector<Bytes> LibraryTest::sentFrames() {
  std::vector<Bytes> result;
  for (const auto &f : fake::frames())
    result.push_back(f.bytes);
  return result;
}

Bytes LibraryTest::lastFrame() {
  const auto all = fake::frames();
  return all.empty() ? Bytes{} : all.back().bytes;
}

uint64_t sleepsSoFar() {
  return pause::sleepCount();
}
uint64_t yieldsSoFar() {
  return pause::yieldCount();
}

}  // namespace hvx::test
