// SYNC producer, SYNC and EMCY COB-ID changes, CiA 401 I/O shortcuts.
#include <functional>
#include <memory>

#include "library_fixture.h"

namespace hvx::test {
namespace {

class SyncEmcyIoTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    startBoard();
  }
};

// A slave behind the firmware: confirms downloads, answers uploads with
// `uploadValue`, and aborts download number `abortAt` (1-based).
fake::Responder slave(int abortAt = 0, Bytes uploadValue = {0, 0, 0, 0}) {
  // The count sits behind a shared_ptr because the lambda captures by copy and is not mutable; the
  // pointer lets every call and every copy of the responder share one count.
  auto downloads = std::make_shared<int>(0);
  return [=](uint32_t, const Bytes &frame) -> std::vector<fake::Reply> {
    // Leading byte 6 marks an upload: echo index and subindex behind 0x43 and append uploadValue.
    if (frame[0] == 6) {
      Bytes r{0x43, frame[3], frame[4], frame[5]};
      r.insert(r.end(), uploadValue.begin(), uploadValue.end());
      return {{r}};
    }
    // Any frame that is neither upload nor download gets a one-byte status of zero.
    if (frame[0] != 7) return {{{0x00}}};
    // Pre-increment makes the first download number 1, so the default abortAt of 0 never aborts.
    const bool abort = ++*downloads == abortAt;
    return {{{uint8_t(abort ? 0x80 : 0x60), frame[3], frame[4], frame[5], 0, 0, 0,
              uint8_t(abort ? 0x06 : 0)}}};
  };
}

TEST_F(SyncEmcyIoTest, SendSyncSendsCobIdAndPeriod) {
  fake::scriptReplies({{{0x00}}});
  // The COB-ID goes low byte first in two bytes, then the period in four: 0x00012345 becomes 45 23
  // 01 00.
  EXPECT_EQ(HALVEX_SendSYNC(0, 0x080, 0x00012345), 0);
  EXPECT_EQ(lastFrame(), (Bytes{14, 0x80, 0x00, 0x45, 0x23, 0x01, 0x00}));
  fake::scriptReplies({{{0x03}}});
  EXPECT_EQ(HALVEX_SendSYNC(0, 0x081, 0), 3);
  EXPECT_EQ(lastFrame(), (Bytes{14, 0x81, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

struct SyncListOutputs {
  // Starts as 0xAA so a refused reply can be seen to write nothing.
  uint8_t count = 0xAA;
  uint16_t cobIds[HALVEX_MAX_SYNC_ENTRIES] = {};
  uint32_t periods[HALVEX_MAX_SYNC_ENTRIES] = {};
  int32_t call() { return HALVEX_GetSYNCingID(0, &count, cobIds, periods); }
};

TEST_F(SyncEmcyIoTest, SyncListDecodesPackedEntries) {
  // Layout: a count, then count two-byte COB-IDs, then count four-byte periods, all little-endian.
  // Here 0x2710 = 10000 and 0x000186A0 = 100000, 13 bytes in all (1 + 6 × 2).
  fake::scriptReplies(
      {{{2, 0x80, 0x00, 0x81, 0x00, 0x10, 0x27, 0x00, 0x00, 0xA0, 0x86, 0x01, 0x00}}});
  SyncListOutputs out;
  ASSERT_EQ(out.call(), 0);
  EXPECT_EQ(lastFrame(), Bytes{22});
  EXPECT_EQ(out.count, 2);
  EXPECT_EQ(out.cobIds[0], 0x80);
  EXPECT_EQ(out.cobIds[1], 0x81);
  EXPECT_EQ(out.periods[0], 10000u);
  EXPECT_EQ(out.periods[1], 100000u);
}

TEST_F(SyncEmcyIoTest, SyncListOfEightFillsTheArrays) {
  Bytes reply{8};
  for (int i = 0; i < 8; ++i)
    reply.insert(reply.end(), {uint8_t(0x80 + i), 0x00});
  for (int i = 0; i < 8; ++i)
    reply.insert(reply.end(), {uint8_t(i), 0, 0, 0});
  fake::scriptReplies({{reply}});
  SyncListOutputs out;
  ASSERT_EQ(out.call(), 0);
  EXPECT_EQ(out.cobIds[7], 0x87);
  EXPECT_EQ(out.periods[7], 7u);
}

class SyncListBadReplyTest : public SyncEmcyIoTest, public ::testing::WithParamInterface<Bytes> {};

TEST_P(SyncListBadReplyTest, IsRefusedAndNothingWritten) {
  fake::scriptReplies({{GetParam()}});
  SyncListOutputs out;
  EXPECT_EQ(out.call(), HALVEX_ERR_BAD_REPLY);
  EXPECT_EQ(out.count, 0xAA);
}

// Three refused shapes: a count of 2 with the periods cut short, a count of 5 with no entries, and
// 55 bytes of 9. The last has a length of 1 + 9 × 6, which fits its count of nine, one more than
// the eight-entry case accepts.
INSTANTIATE_TEST_SUITE_P(Replies, SyncListBadReplyTest,
                         ::testing::Values(Bytes{2, 0x80, 0x00, 0x81, 0x00, 0x10, 0x27}, Bytes{5},
                                           Bytes(1 + 9 * 6, 9)));

TEST_F(SyncEmcyIoTest, ChangeSyncIdWritesLow16BitsOnceAndReadsBack) {
  fake::setResponder(slave());
  // Only the low 16 bits of 0x12345 are kept: 0x2345 goes to 0x1005 subindex 0 as a four-byte
  // expedited download, and one upload reads it back.
  EXPECT_EQ(HALVEX_ChangeSYNCID(0, 3, 0x12345), 0);
  const auto frames = sentFrames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], (Bytes{7, 3, 0x23, 0x05, 0x10, 0, 0x45, 0x23, 0x00, 0x00}));
  EXPECT_EQ(frames[1], (Bytes{6, 3, 0x40, 0x05, 0x10, 0}));
}

TEST_F(SyncEmcyIoTest, ChangeEmcyIdInvalidatesThenWritesThenReadsBack) {
  fake::setResponder(slave());
  // 0xABC0083 goes to 0x1014 subindex 0 as 0x83 twice, first with bit 31 set (last byte 0x80),
  // then clear, and is then read back.
  EXPECT_EQ(HALVEX_ChangeEMCYID(0, 3, 0xABC0083), 0);
  const auto frames = sentFrames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], (Bytes{7, 3, 0x23, 0x14, 0x10, 0, 0x83, 0x00, 0x00, 0x80}));
  EXPECT_EQ(frames[1], (Bytes{7, 3, 0x23, 0x14, 0x10, 0, 0x83, 0x00, 0x00, 0x00}));
  EXPECT_EQ(frames[2], (Bytes{6, 3, 0x40, 0x14, 0x10, 0}));
}

struct CobIdAbortCase {
  bool emcy;
  int abortAt;
  size_t frames;
};

class CobIdAbortTest : public SyncEmcyIoTest,
                       public ::testing::WithParamInterface<CobIdAbortCase> {};

TEST_P(CobIdAbortTest, SlaveAbortReturns165AndStops) {
  const CobIdAbortCase &c = GetParam();
  fake::setResponder(slave(c.abortAt));
  EXPECT_EQ(c.emcy ? HALVEX_ChangeEMCYID(0, 3, 0x83) : HALVEX_ChangeSYNCID(0, 3, 0x80),
            HALVEX_ERR_COBID_ABORT);
  // An abort at any download stops the sequence with no further write and no readback, so the
  // frame count equals the number of the aborted download.
  EXPECT_EQ(sentFrames().size(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(Steps, CobIdAbortTest,
                         ::testing::Values(CobIdAbortCase{false, 1, 1}, CobIdAbortCase{true, 1, 1},
                                           CobIdAbortCase{true, 2, 2}));

TEST_F(SyncEmcyIoTest, ChangeCobIdPassesFirmwareStatus) {
  fake::scriptReplies({{{0x0A}}});
  // A one-byte firmware status is returned unchanged and nothing more is sent.
  EXPECT_EQ(HALVEX_ChangeSYNCID(0, 3, 0x80), 0x0A);
  EXPECT_EQ(sentFrames().size(), 1u);
}

TEST(IoShortcuts, ChannelZeroIsRefusedWithoutTouchingTheBoard) {
  fake::reset();
  uint8_t b8 = 0xAA;
  uint16_t b16 = 0xAAAA;
  // No board is started here, yet the result is still HALVEX_ERR_IO, so channel zero is refused
  // before anything else is checked.
  EXPECT_EQ(HALVEX_WriteDO(0, 1, 0, 0xFF), HALVEX_ERR_IO);
  EXPECT_EQ(HALVEX_WriteAO(0, 1, 0, 0xFFFF), HALVEX_ERR_IO);
  EXPECT_EQ(HALVEX_ReadDI(0, 1, 0, &b8), HALVEX_ERR_IO);
  EXPECT_EQ(HALVEX_ReadAI(0, 1, 0, &b16), HALVEX_ERR_IO);
  EXPECT_EQ(HALVEX_WriteDO(200, 1, 0, 0xFF), HALVEX_ERR_IO);
  EXPECT_TRUE(fake::calls().empty());
  EXPECT_EQ(b8, 0xAA);
  EXPECT_EQ(b16, 0xAAAA);
}

TEST_F(SyncEmcyIoTest, WritesDownloadToTheProfileObjects) {
  fake::setResponder(slave());
  EXPECT_EQ(HALVEX_WriteDO(0, 8, 2, 0x5A), 0);
  // Digital outputs go to 0x6200 as a one-byte expedited download (0x2F) and analog outputs to
  // 0x6411 as two bytes (0x2B), with the channel as subindex.
  EXPECT_EQ(lastFrame(), (Bytes{7, 8, 0x2F, 0x00, 0x62, 2, 0x5A}));
  EXPECT_EQ(HALVEX_WriteAO(0, 8, 3, 0x1234), 0);
  EXPECT_EQ(lastFrame(), (Bytes{7, 8, 0x2B, 0x11, 0x64, 3, 0x34, 0x12}));
}

TEST_F(SyncEmcyIoTest, ReadsDecodeTheExpeditedValue) {
  // The value starts at byte 4 of the upload reply. DI reads 0x6000; AI reads 0x6401 and takes
  // bytes 4 and 5, low first.
  fake::scriptReplies({{{0x4F, 0x00, 0x60, 1, 0xA5, 0, 0, 0}}});
  uint8_t di = 0;
  EXPECT_EQ(HALVEX_ReadDI(0, 8, 1, &di), 0);
  EXPECT_EQ(di, 0xA5);
  EXPECT_EQ(lastFrame(), (Bytes{6, 8, 0x40, 0x00, 0x60, 1}));
  fake::scriptReplies({{{0x4B, 0x01, 0x64, 4, 0x34, 0x12}}});
  uint16_t ai = 0;
  EXPECT_EQ(HALVEX_ReadAI(0, 8, 4, &ai), 0);
  EXPECT_EQ(ai, 0x1234);
  EXPECT_EQ(lastFrame(), (Bytes{6, 8, 0x40, 0x01, 0x64, 4}));
}

struct IoCase {
  const char *name;
  std::function<int32_t()> call;
};

class IoFailureTest : public SyncEmcyIoTest, public ::testing::WithParamInterface<IoCase> {};

// Globals, because the parameter lambdas capture nothing; the test checks they survive every
// failing read.
uint8_t g_di = 0xAA;
uint16_t g_ai = 0xAAAA;

TEST_P(IoFailureTest, AbortGives127AndStatusPassesThrough) {
  // Every transfer answered with an abort.
  fake::setResponder([](uint32_t, const Bytes &frame) -> std::vector<fake::Reply> {
    return {{{0x80, frame[3], frame[4], frame[5], 0x00, 0x00, 0x02, 0x06}}};
  });
  // An abort becomes HALVEX_ERR_IO, a one-byte status passes through as the result, and a stopped
  // master is refused.
  EXPECT_EQ(GetParam().call(), HALVEX_ERR_IO);
  fake::setResponder(nullptr);
  fake::scriptReplies({{{0x05}}});
  EXPECT_EQ(GetParam().call(), 5);
  ASSERT_EQ(HALVEX_ShutdownMaster(0), 0);
  EXPECT_EQ(GetParam().call(), HALVEX_ERR_MASTER_NOT_STARTED);
  EXPECT_EQ(g_di, 0xAA);
  EXPECT_EQ(g_ai, 0xAAAA);
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, IoFailureTest,
    ::testing::Values(IoCase{"WriteDO", [] { return HALVEX_WriteDO(0, 8, 1, 1); }},
                      IoCase{"WriteAO", [] { return HALVEX_WriteAO(0, 8, 1, 1); }},
                      IoCase{"ReadDI", [] { return HALVEX_ReadDI(0, 8, 1, &g_di); }},
                      IoCase{"ReadAI", [] { return HALVEX_ReadAI(0, 8, 1, &g_ai); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SyncEmcyIoTest, ReadWithoutValueBytesIsABadReply) {
  uint8_t di = 0xAA;
  fake::scriptReplies({{{0x4F, 0x00, 0x60, 1}}});
  // Four bytes carry no value, and a bare status of zero is no value either; for a read both are
  // bad replies.
  EXPECT_EQ(HALVEX_ReadDI(0, 8, 1, &di), HALVEX_ERR_BAD_REPLY);
  fake::scriptReplies({{{0x00}}});
  EXPECT_EQ(HALVEX_ReadDI(0, 8, 1, &di), HALVEX_ERR_BAD_REPLY);
  EXPECT_EQ(di, 0xAA);
  uint16_t ai = 0xAAAA;
  fake::scriptReplies({{{0x4B, 0x01, 0x64, 1, 0x34}}});
  // One value byte is too few for a 16-bit analog input.
  EXPECT_EQ(HALVEX_ReadAI(0, 8, 1, &ai), HALVEX_ERR_BAD_REPLY);
  EXPECT_EQ(ai, 0xAAAA);
}

}  // namespace
}  // namespace hvx::test
