// Interrupt handler and receive buffers.
#include <time.h>

#include <atomic>
#include <thread>

#include "library_fixture.h"
#include "receive_rings.h"

namespace hvx::test {
namespace {

// A PDO record: COB-ID, length, data, 64-bit time stamp right after the data.
Bytes pdoRecord(uint16_t cobId, const Bytes &data, uint64_t stamp) {
  // Sized to the ring's record size. The bounds checks keep the stamp inside the record whatever
  // the data length.
  Bytes r(rings::kPdoRecordSize, 0);
  r[0] = uint8_t(cobId);
  r[1] = uint8_t(cobId >> 8);
  r[2] = uint8_t(data.size());
  for (size_t i = 0; i < data.size() && 3 + i < r.size(); ++i)
    r[3 + i] = data[i];
  for (int i = 0; i < 8 && 3 + data.size() + i < r.size(); ++i) {
    r[3 + data.size() + i] = uint8_t(stamp >> (8 * i));
  }
  return r;
}

// Record number n: COB-ID 0x180 + n % 0x80, data = n as two bytes, stamp n.
Bytes numbered(uint32_t n) {
  // readNumber checks every field against n, so a record that is lost, repeated, reordered or
  // corrupted shows up.
  return pdoRecord(uint16_t(0x180 + n % 0x80), {uint8_t(n), uint8_t(n >> 8)}, n);
}

class RingTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    startBoard(board);
  }

  // Puts records into a PDO block of the dual-port memory and raises it.
  void deliverBlock(const std::vector<Bytes> &records, int block = 1) {
    Bytes bytes;
    for (const Bytes &r : records)
      bytes.insert(bytes.end(), r.begin(), r.end());
    const uint32_t start = block == 1 ? TERNOX_DPRAM_PDO_BLOCK1 : TERNOX_DPRAM_PDO_BLOCK2;
    const uint32_t count =
        block == 1 ? TERNOX_DPRAM_PDO_BLOCK1_COUNT : TERNOX_DPRAM_PDO_BLOCK2_COUNT;
    fake::writeDpram(board, start, bytes);
    // The record count goes in as one byte after the records are written, and is read when the
    // block is raised.
    fake::writeDpram(board, count, {uint8_t(records.size())});
    ASSERT_TRUE(fake::raise(board, block == 1 ? TERNOX_MSG_PDO_BLOCK1 : TERNOX_MSG_PDO_BLOCK2));
  }

  void deliverNumbered(uint32_t first, uint32_t count, int block = 1) {
    std::vector<Bytes> records;
    for (uint32_t n = first; n < first + count; ++n)
      records.push_back(numbered(n));
    deliverBlock(records, block);
  }

  // Reads one message and returns its number (data bytes), or -result.
  int64_t readNumber() {
    uint16_t cobId = 0;
    uint8_t length = 0, data[8] = {};
    uint32_t high = 0, low = 0;
    const int32_t rc = HALVEX_ReadPDOMessage(board, &cobId, &length, data, &high, &low);
    // Errors come back negated so they cannot be mistaken for a record number, which is 0 or more.
    if (rc != 0) return -rc;
    // The two data bytes give n, low byte first.
    const uint32_t n = uint32_t(data[0] | (data[1] << 8));
    EXPECT_EQ(length, 2);
    EXPECT_EQ(cobId, 0x180 + n % 0x80);
    EXPECT_EQ(low, n);
    EXPECT_EQ(high, 0u);
    return n;
  }

  void deliverEmcy(uint8_t node, uint16_t cobId, const Bytes &data) {
    Bytes record{node, uint8_t(cobId), uint8_t(cobId >> 8)};
    record.insert(record.end(), data.begin(), data.end());
    fake::writeDpram(board, TERNOX_DPRAM_EMCY, record);
    ASSERT_TRUE(fake::raise(board, TERNOX_MSG_EMCY));
  }

  // Board 5 exercises a ring row other than 0.
  const uint32_t board = 5;
};

// 300 records go into a ring that holds 255, so 0 to 44 are dropped and 45 to 299 come out in
// order.
TEST_F(RingTest, OverflowKeepsTheNewest255Records) {
  deliverNumbered(0, 100);
  deliverNumbered(100, 100, 2);
  deliverNumbered(200, 100);
  EXPECT_EQ(HALVEX_ReadPDOCount(board), 255);
  for (uint32_t n = 45; n < 300; ++n)
    ASSERT_EQ(readNumber(), n);
  EXPECT_EQ(readNumber(), -HALVEX_ERR_NO_PDO_MESSAGE);
}

TEST_F(RingTest, BlockWrapsAroundTheEndInTwoPieces) {
  deliverNumbered(0, 100);
  deliverNumbered(100, 100);
  deliverNumbered(200, 50);
  for (uint32_t n = 0; n < 250; ++n)
    ASSERT_EQ(readNumber(), n);
  uint8_t write = 0, read = 0;
  rings::pdoIndices(board, &write, &read);
  ASSERT_EQ(write, 250);

  // The write index is 250 and the indices are uint8_t. Ten records take slots 250 to 255 and 0 to
  // 3, so write becomes 260 - 256 = 4.
  deliverNumbered(1000, 10);
  rings::pdoIndices(board, &write, &read);
  EXPECT_EQ(write, 4);
  EXPECT_EQ(read, 250);
  EXPECT_EQ(HALVEX_ReadPDOCount(board), 10);
  for (uint32_t n = 1000; n < 1010; ++n)
    ASSERT_EQ(readNumber(), n);
}

TEST_F(RingTest, ReadIndexMovesOnlyOnOverflow) {
  deliverNumbered(0, 100);
  deliverNumbered(100, 100);
  uint8_t write = 0, read = 0;
  rings::pdoIndices(board, &write, &read);
  EXPECT_EQ(read, 0);
  // The ring holds at most 255 records, with read at 0 and write at 255. The next record wraps
  // write to 0 and pushes read to 1, dropping record 0.
  deliverNumbered(200, 55);  // exactly fills the 255 free slots
  rings::pdoIndices(board, &write, &read);
  EXPECT_EQ(read, 0);
  EXPECT_EQ(write, 255);
  deliverNumbered(255, 1);
  rings::pdoIndices(board, &write, &read);
  EXPECT_EQ(write, 0);
  EXPECT_EQ(read, 1);
  EXPECT_EQ(readNumber(), 1);
}

struct StampCase {
  uint8_t length;
  size_t lowAt;
  size_t highAt;
};

class StampTest : public RingTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(StampTest, TimeStampFollowsTheData) {
  const StampCase &c = GetParam();
  Bytes data(c.length);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = uint8_t(0xD0 + i);
  Bytes record = pdoRecord(0x2A5, data, 0x1122334455667788ull);
  // These asserts check the test's record layout itself. For length L, byte 3+L holds the stamp's
  // lowest byte 0x88, and byte 7+L holds 0x44, the lowest byte of the high half.
  ASSERT_EQ(record[c.lowAt], 0x88);
  ASSERT_EQ(record[c.highAt], 0x44);
  deliverBlock({record});
  uint16_t cobId = 0;
  uint8_t length = 0, out[8] = {};
  uint32_t high = 0, low = 0;
  ASSERT_EQ(HALVEX_ReadPDOMessage(board, &cobId, &length, out, &high, &low), 0);
  EXPECT_EQ(cobId, 0x2A5);
  EXPECT_EQ(length, c.length);
  EXPECT_EQ(Bytes(out, out + length), data);
  EXPECT_EQ(low, 0x55667788u);
  EXPECT_EQ(high, 0x11223344u);
}

// Bytes 3+L..6+L hold the low half, 7+L..10+L the high half.
INSTANTIATE_TEST_SUITE_P(Lengths, StampTest,
                         ::testing::Values(StampCase{0, 3, 7}, StampCase{2, 5, 9},
                                           StampCase{8, 11, 15}));

TEST_F(RingTest, RecordLongerThanACanFrameIsConsumedNotHandedOut) {
  Bytes bad = pdoRecord(0x181, {}, 0);
  // Length 9 makes the first record invalid. Reading it gives a bad reply and writes nothing, but
  // still consumes it, so the next read returns record 7.
  bad[2] = 9;
  deliverBlock({bad, numbered(7)});
  uint16_t cobId = 0xAAAA;
  uint8_t length = 0xAA, data[8] = {};
  uint32_t high = 0xAAAAAAAA, low = 0xAAAAAAAA;
  EXPECT_EQ(HALVEX_ReadPDOMessage(board, &cobId, &length, data, &high, &low), HALVEX_ERR_BAD_REPLY);
  EXPECT_EQ(cobId, 0xAAAA);
  EXPECT_EQ(length, 0xAA);
  EXPECT_EQ(readNumber(), 7);
}

TEST_F(RingTest, BlockCountAboveCapacityIsDropped) {
  // 101 is more than a block's 100 records, so the handler reads no records at all. 0xFF is
  // dropped the same way.
  fake::writeDpram(board, TERNOX_DPRAM_PDO_BLOCK1_COUNT, {101});
  fake::clearLog();
  ASSERT_TRUE(fake::raise(board, TERNOX_MSG_PDO_BLOCK1));
  EXPECT_EQ(HALVEX_ReadPDOCount(board), 0);
  EXPECT_EQ(fake::callCount("TERNOX_DPRAMReadMultiByte"), 0u);
  fake::writeDpram(board, TERNOX_DPRAM_PDO_BLOCK1_COUNT, {0xFF});
  ASSERT_TRUE(fake::raise(board, TERNOX_MSG_PDO_BLOCK1));
  EXPECT_EQ(HALVEX_ReadPDOCount(board), 0);
}

TEST_F(RingTest, OtherMessageTypesChangeNothing) {
  deliverNumbered(0, 3);
  deliverEmcy(4, 0x84, Bytes(8, 1));
  fake::writeDpram(board, TERNOX_DPRAM_PDO_BLOCK1_COUNT, {5});
  fake::clearLog();
  // Types 0, 5, 0x100 and 0xFF make no driver call and change no ring or remote slot, even though
  // block 1's count is set to 5.
  for (uint32_t type : {0u, 5u, 0x100u, 0xFFu})
    ASSERT_TRUE(fake::raise(board, type));
  EXPECT_EQ(HALVEX_ReadPDOCount(board), 3);
  EXPECT_EQ(HALVEX_ReadEMCYCount(board), 1);
  EXPECT_TRUE(fake::calls().empty());
  uint8_t record[rings::kPdoRecordSize];
  EXPECT_FALSE(rings::readRemoteReply(board, record));
}

TEST_F(RingTest, MessageTypeUsesItsLowByte) {
  deliverNumbered(0, 2);
  fake::writeDpram(board, TERNOX_DPRAM_PDO_BLOCK1_COUNT, {2});
  // Only the low byte 0x02 of the type is used, and block 1's two records are added to the ring
  // again.
  ASSERT_TRUE(fake::raise(board, 0x1202));
  EXPECT_EQ(HALVEX_ReadPDOCount(board), 4);
}

TEST_F(RingTest, EmcyRecordCarriesNodeCobIdDataAndLocalArrivalTime) {
  timespec before{};
  // The arrival time comes from the local clock. Only the year, month, weekday, day and hour are
  // compared, and t[7] must stay below 1000.
  clock_gettime(CLOCK_REALTIME, &before);
  deliverEmcy(0x12, 0x092, {0x10, 0x81, 0x11, 0, 0, 0, 0, 0x7F});
  ASSERT_EQ(HALVEX_ReadEMCYCount(board), 1);
  uint8_t node = 0, data[8] = {};
  uint16_t cobId = 0, t[8] = {};
  ASSERT_EQ(HALVEX_ReadEMCY(board, &node, &cobId, data, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                            &t[6], &t[7]),
            0);
  EXPECT_EQ(node, 0x12);
  EXPECT_EQ(cobId, 0x092);
  EXPECT_EQ(Bytes(data, data + 8), (Bytes{0x10, 0x81, 0x11, 0, 0, 0, 0, 0x7F}));
  tm local{};
  localtime_r(&before.tv_sec, &local);
  EXPECT_EQ(t[0], local.tm_year + 1900);
  EXPECT_EQ(t[1], local.tm_mon + 1);
  EXPECT_EQ(t[2], local.tm_wday);
  EXPECT_EQ(t[3], local.tm_mday);
  EXPECT_EQ(t[4], local.tm_hour);
  EXPECT_LT(t[7], 1000);
  EXPECT_EQ(HALVEX_ReadEMCY(board, &node, &cobId, data, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                            &t[6], &t[7]),
            HALVEX_ERR_NO_EMCY_MESSAGE);
}

TEST_F(RingTest, EmcyOverflowKeepsTheNewest19) {
  // 25 EMCY records go into a ring that keeps 19, so nodes 0 to 5 are dropped.
  for (uint8_t n = 0; n < 25; ++n)
    deliverEmcy(n, uint16_t(0x80 + n), Bytes(8, n));
  EXPECT_EQ(HALVEX_ReadEMCYCount(board), 19);
  for (uint8_t expected = 6; expected < 25; ++expected) {
    uint8_t node = 0, data[8] = {};
    uint16_t cobId = 0, t[8] = {};
    ASSERT_EQ(HALVEX_ReadEMCY(board, &node, &cobId, data, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                              &t[6], &t[7]),
              0);
    EXPECT_EQ(node, expected);
    EXPECT_EQ(cobId, 0x80 + expected);
    EXPECT_EQ(data[7], expected);
  }
  EXPECT_EQ(HALVEX_ReadEMCYCount(board), 0);
}

TEST_F(RingTest, AfterShutdownCountsReportButReadsAreRefused) {
  deliverNumbered(0, 4);
  deliverEmcy(1, 0x81, Bytes(8, 0));
  ASSERT_EQ(HALVEX_ShutdownMaster(board), 0);
  EXPECT_EQ(HALVEX_ReadPDOCount(board), 4);
  EXPECT_EQ(HALVEX_ReadEMCYCount(board), 1);
  EXPECT_EQ(readNumber(), -HALVEX_ERR_MASTER_NOT_STARTED);
  uint8_t node = 0, data[8] = {};
  uint16_t cobId = 0, t[8] = {};
  EXPECT_EQ(HALVEX_ReadEMCY(board, &node, &cobId, data, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                            &t[6], &t[7]),
            HALVEX_ERR_MASTER_NOT_STARTED);
  // Failed reads after shutdown consume nothing; the count is unchanged.
  EXPECT_EQ(HALVEX_ReadPDOCount(board), 4);
  // A new start empties the rings.
  fake::scriptReplies({{{0x00}}});
  ASSERT_EQ(HALVEX_InitMaster(board, 7), 0);
  EXPECT_EQ(HALVEX_ReadPDOCount(board), 0);
  EXPECT_EQ(HALVEX_ReadEMCYCount(board), 0);
}

TEST_F(RingTest, ReadsOnInactiveBoardReturnTwo) {
  deliverNumbered(0, 1);
  ASSERT_EQ(HALVEX_CloseBoard(board), 0);
  // Closing the board makes reads fail with the not-active error even though a record is waiting.
  EXPECT_EQ(readNumber(), -HALVEX_ERR_BOARD_NOT_ACTIVE);
}

// Record n with its number in all eight data bytes and the time stamp: a copy
// torn between two records shows different numbers.
Bytes filled(uint32_t n) {
  // Puts n in all eight data bytes and in the stamp.
  return pdoRecord(uint16_t(0x180 + n % 0x80), Bytes(8, uint8_t(n)), n);
}

// The producer overflows the ring while the consumer is halfway through
// copying its oldest slot, which the overflow reuses. Whatever the timing,
// the consumer must hand out whole records only, the oldest kept first.
class RingCopyRaceTest : public RingTest {
 protected:
  void SetUp() override {
    RingTest::SetUp();
    // The static copy hook reaches the running fixture through current.
    current = this;
    rings::setPdoCopyHook(&overflowOnce);
  }
  void TearDown() override {
    // The hook is removed before the fixture goes away, so no later test calls into it.
    rings::setPdoCopyHook(nullptr);
    current = nullptr;
    RingTest::TearDown();
  }
  void deliverFilled(uint32_t first, uint32_t count) {
    std::vector<Bytes> records;
    for (uint32_t n = first; n < first + count; ++n)
      records.push_back(filled(n));
    deliverBlock(records);
  }
  // Three full blocks behind 10 records: the ring keeps the newest 255
  // (1045..1299) and slot 0, the one being copied, now holds 1246.
  static void overflowOnce(uint32_t) {
    // The hook acts only on the first copy; later copies do nothing.
    if (!current || current->overflowed) return;
    current->overflowed = true;
    for (uint32_t b = 0; b < 3; ++b)
      current->deliverFilled(1000 + 100 * b, 100);
  }
  static inline RingCopyRaceTest *current = nullptr;
  bool overflowed = false;
};

TEST_F(RingCopyRaceTest, SlotReusedDuringTheCopyIsDroppedNotHandedOut) {
  // The first read starts copying slot 0 and the hook overflows the ring during the copy. That
  // read and every later one must return 1045 to 1299, whole and in order.
  deliverFilled(0, 10);
  for (uint32_t expected = 1045; expected < 1300; ++expected) {
    uint16_t cobId = 0;
    uint8_t length = 0, data[8] = {};
    uint32_t high = 0, low = 0;
    ASSERT_EQ(HALVEX_ReadPDOMessage(board, &cobId, &length, data, &high, &low), 0) << expected;
    EXPECT_EQ(Bytes(data, data + length), Bytes(8, uint8_t(expected))) << "torn copy";
    ASSERT_EQ(low, expected);
    EXPECT_EQ(cobId, 0x180 + expected % 0x80);
  }
  EXPECT_TRUE(overflowed);
  EXPECT_EQ(HALVEX_ReadPDOCount(board), 0);
}

// The handler on the driver's thread and a reader on the application's
// thread share the rings without a lock. Records must come out in order,
// whole, and never twice, also while the ring overflows.
TEST_F(RingTest, ProducerAndConsumerOnTwoThreads) {
  // Full blocks outpace the reader, so the ring also overflows while the
  // reader copies.
  constexpr uint32_t kBlocks = 300;
  constexpr uint32_t kPerBlock = 100;
  // done ends the reader's loop once the producer finishes; the 2000000 rounds cap the loop
  // otherwise.
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (uint32_t b = 0; b < kBlocks; ++b) {
      // The blocks alternate between PDO block 1 and block 2.
      deliverNumbered(b * kPerBlock, kPerBlock, 1 + int(b % 2));
      // Node, COB-ID and data all carry b, so the reader can tell whether an EMCY record is whole
      // and in order.
      deliverEmcy(uint8_t(b), uint16_t(b), Bytes(8, uint8_t(b)));
      if (b % 8 == 0) std::this_thread::yield();
    }
    done.store(true);
  });
  int64_t last = -1;
  int lastEmcy = -1;
  uint32_t received = 0;
  auto drainOnce = [&] {
    const int64_t n = readNumber();
    if (n >= 0) {
      EXPECT_GT(n, last);
      last = n;
      ++received;
    }
    uint8_t node = 0, data[8] = {};
    uint16_t cobId = 0, t[8] = {};
    if (HALVEX_ReadEMCY(board, &node, &cobId, data, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6],
                        &t[7]) == 0) {
      // cobId is b, up to 299, so only its low byte matches the node.
      EXPECT_EQ(node, uint8_t(cobId));
      EXPECT_EQ(data[0], node);
      EXPECT_EQ(data[7], node);
      EXPECT_GT(int(cobId), lastEmcy);
      lastEmcy = cobId;
    }
  };
  for (int round = 0; round < 2000000 && !done.load(); ++round)
    drainOnce();
  producer.join();
  // 300 more rounds drain what is left after the producer stops, which is at most 255 PDO and 19
  // EMCY records.
  for (int round = 0; round < 300; ++round)
    drainOnce();
  // The newest records are never dropped.
  EXPECT_EQ(last, int64_t(kBlocks * kPerBlock - 1));
  EXPECT_EQ(lastEmcy, int(kBlocks - 1));
  // The number of dropped records depends on timing, so it is recorded as a property rather than
  // checked.
  RecordProperty("dropped", int(kBlocks * kPerBlock - received));
  EXPECT_GT(received, 0u);
}

}  // namespace
}  // namespace hvx::test
