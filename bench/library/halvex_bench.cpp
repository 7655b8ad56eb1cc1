// Prints what libHALVEX.so itself costs: per command exchange against a
// driver that answers at once, and records per second through the interrupt
// handler and HALVEX_ReadPDOMessage.
#include <chrono>
#include <cstdio>
#include <vector>

#include "HALVEX.h"
#include "TERNOX.h"
#include "fake_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr uint32_t kBoard = 0;

// The fake's own cost of one exchange's driver calls: flush, send, receive.
double driverOnlyNanos(int rounds) {
  uint8_t buffer[HALVEX_MAX_REPLY];
  const uint8_t frame[2] = {3, 1};
  const auto start = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    uint16_t length = 0;
    // The first receive takes away any reply still pending before the send.
    TERNOX_ReceiveCmd(kBoard, 1, buffer, &length);
    TERNOX_SendCmd(kBoard, 1, frame, sizeof frame);
    TERNOX_ReceiveCmd(kBoard, 1, buffer, &length);
  }
  return secondsSince(start) * 1e9 / rounds;
}

template <typename Fn>
double exchangeNanos(int rounds, Fn call) {
  const auto start = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    // A failing call stops the run at once and returns 0.
    if (call() != 0) {
      std::fprintf(stderr, "exchange failed\n");
      return 0;
    }
  }
  return secondsSince(start) * 1e9 / rounds;
}

// The best of a few runs: the machine is shared, so the minimum is the
// figure least disturbed by other work.
template <typename Fn>
double best(Fn measure) {
  // Five runs in all; the smallest figure is kept.
  double result = measure();
  for (int run = 1; run < 5; ++run) {
    const double again = measure();
    if (again < result) result = again;
  }
  return result;
}

// Builds the records back to back, 19 bytes each and identical except for one byte holding the
// index truncated to 8 bits. For example, 100 records make 1900 bytes.
std::vector<uint8_t> pdoBlock(uint32_t records) {
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < records; ++i) {
    const uint8_t record[19] = {0x81, 0x01,       8, 1, 2, 3, 4, 5, 6, 7,
                                8,    uint8_t(i), 0, 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), record, record + 19);
  }
  return bytes;
}

}  // namespace

int main() {
  // Clears the fake's state before the board is activated, so no earlier script or memory is left.
  fake::reset();
  if (HALVEX_ActiveBoard(kBoard) != 0) return 1;
  // One scripted reply, which HALVEX_InitMaster consumes.
  fake::scriptReplies({{{0x00}}});
  if (HALVEX_InitMaster(kBoard, 7) != 0) return 1;
  // From here on, each frame sent is answered by this function: a two-byte reply when its first
  // byte is 0, and a one-byte reply otherwise.
  fake::setResponder([](uint32_t, const std::vector<uint8_t> &frame) -> std::vector<fake::Reply> {
    if (frame[0] == 0) return {{{0x01, 0x01}}};
    return {{{0x00}}};
  });

  fake::setRecording(false);
  const int rounds = 200000;
  const double driver = best([&] { return driverOnlyNanos(rounds); });
  const double status =
      best([&] { return exchangeNanos(rounds, [] { return HALVEX_RemoveNode(kBoard, 1); }); });
  uint16_t version = 0;
  // Measured once, not as the best of five like the status rule.
  const double exact =
      exchangeNanos(rounds, [&] { return HALVEX_GetFirmwareVersion(kBoard, &version); });

  std::printf("exchange, driver answering at once (best of 5 runs of %d rounds)\n", rounds);
  std::printf("  fake driver calls alone (flush, send, receive): %8.1f ns\n", driver);
  std::printf(
      "  HALVEX_RemoveNode (status rule):                %8.1f ns, library's own %8.1f ns\n",
      status, status - driver);
  std::printf(
      "  HALVEX_GetFirmwareVersion (exact rule):         %8.1f ns, library's own %8.1f ns\n", exact,
      exact - driver);

  // Ring: blocks of 100 records raised through the handler, then drained.
  const std::vector<uint8_t> block = pdoBlock(TERNOX_PDO_BLOCK_RECORDS);
  // The block and its count are written once before the loop, so every raise below presents the
  // same records.
  fake::writeDpram(kBoard, TERNOX_DPRAM_PDO_BLOCK1, block);
  fake::writeDpram(kBoard, TERNOX_DPRAM_PDO_BLOCK1_COUNT, {uint8_t(TERNOX_PDO_BLOCK_RECORDS)});
  const int blocks = 20000;
  double handlerSeconds = 0, readSeconds = 0;
  uint64_t records = 0;
  // In each round, raising the interrupt and draining the ring are timed apart. The drain ends
  // when HALVEX_ReadPDOMessage reports nothing left. With 100 records a block and nothing lost,
  // 20000 rounds give 2,000,000 records.
  for (int b = 0; b < blocks; ++b) {
    auto start = Clock::now();
    fake::raise(kBoard, TERNOX_MSG_PDO_BLOCK1);
    handlerSeconds += secondsSince(start);
    start = Clock::now();
    uint16_t cobId;
    uint8_t length, data[8];
    uint32_t high, low;
    while (HALVEX_ReadPDOMessage(kBoard, &cobId, &length, data, &high, &low) == 0)
      ++records;
    readSeconds += secondsSince(start);
  }
  std::printf("receive ring, %llu records in blocks of %u\n", (unsigned long long)records,
              TERNOX_PDO_BLOCK_RECORDS);
  // Both rates divide the same total record count by their own accumulated time.
  std::printf("  through the interrupt handler (fake memory reads included): %12.0f records/s\n",
              records / handlerSeconds);
  std::printf("  through HALVEX_ReadPDOMessage:                              %12.0f records/s\n",
              records / readSeconds);
  return 0;
}
