// PDO services.
#include <atomic>
#include <functional>
#include <thread>

#include "library_fixture.h"
#include "pause.h"

namespace hvx::test {
namespace {

// Every PDO test starts with board 0 open and its master started at baud code 7, and with the
// fake's logs cleared.
class PdoTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    startBoard();
  }
};

// One export call, the exact frame it must send, and the 1-ms sleeps it should make after the
// reply.
struct FrameCase {
  const char *name;
  std::function<int32_t()> call;
  Bytes frame;
  uint64_t sleepsAfter;
};

class PdoFrameTest : public PdoTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(PdoFrameTest, SendsFrameAndReturnsStatusByte) {
  const FrameCase &c = GetParam();
  // The one-byte reply 0x2A is a status byte, and every case returns it as its result.
  fake::scriptReplies({{{0x2A}}});
  const uint64_t sleeps = sleepsSoFar();
  EXPECT_EQ(c.call(), 0x2A);
  ASSERT_EQ(fake::frames().size(), 1u);
  EXPECT_EQ(fake::frames()[0].bytes, c.frame);
  // The recorded length must equal the byte count, so nothing beyond the listed bytes is sent.
  EXPECT_EQ(fake::frames()[0].length, c.frame.size());
  EXPECT_EQ(sleepsSoFar() - sleeps, c.sleepsAfter);
}

const uint32_t kMapping = 0x60000108;  // object 0x6000, subindex 1, 8 bits
const uint8_t kTwoBytes[2] = {0xAA, 0xBB};

// 16-bit COB-IDs go out low byte first, so 0x185 is sent as 0x85, 0x01, and kMapping is sent as
// 0x08, 0x01, 0x00, 0x60. Only DynamicPDO and ChangePDOCobID pause 10 ms. PDOWrite sends the mode
// byte as given, then the length and exactly that many data bytes. Length 1 sends only 0xAA, and
// length 0 with a null pointer sends no data at all.
INSTANTIATE_TEST_SUITE_P(
    Exports, PdoFrameTest,
    ::testing::Values(FrameCase{"DynamicPDO",
                                [] { return HALVEX_DynamicPDO(0, 5, 0x185, 1, 2, &kMapping); },
                                {10, 5, 0x85, 0x01, 1, 2, 0x08, 0x01, 0x00, 0x60},
                                10},
                      FrameCase{"InstallPDO",
                                [] { return HALVEX_InstallPDO(0, 5, 0x185, 0x1801); },
                                {11, 5, 0x85, 0x01, 0x01, 0x18},
                                0},
                      FrameCase{"RemovePDO",
                                [] { return HALVEX_RemovePDO(0, 5, 0x185, 1, 0); },
                                {12, 5, 0x85, 0x01, 1, 0},
                                0},
                      FrameCase{"PDOTxType",
                                [] { return HALVEX_PDOTxType(0, 5, 0x185, 254); },
                                {16, 5, 0x85, 0x01, 254},
                                0},
                      FrameCase{"ChangePDOCobID",
                                [] { return HALVEX_ChangePDOCobID(0, 5, 0x185, 0x285); },
                                {18, 5, 0x85, 0x01, 0x85, 0x02},
                                10},
                      FrameCase{"PDOWrite",
                                [] { return HALVEX_PDOWrite(0, 0x205, 0x00, 2, kTwoBytes); },
                                {9, 0x05, 0x02, 0x00, 2, 0xAA, 0xBB},
                                0},
                      FrameCase{"PDOWriteModeUnchanged",
                                [] { return HALVEX_PDOWrite(0, 0x205, 0x7E, 1, kTwoBytes); },
                                {9, 0x05, 0x02, 0x7E, 1, 0xAA},
                                0},
                      FrameCase{"PDOWriteEmpty",
                                [] { return HALVEX_PDOWrite(0, 0x205, 0, 0, nullptr); },
                                {9, 0x05, 0x02, 0x00, 0x00},
                                0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PdoTest, PdoWriteOfMoreThanEightBytesIsRefusedWithoutSending) {
  const uint8_t data[15] = {};
  // Lengths 9 and 255 are both refused with no driver call at all.
  EXPECT_EQ(HALVEX_PDOWrite(0, 0x205, 0, 9, data), HALVEX_ERR_TOO_LONG);
  EXPECT_EQ(HALVEX_PDOWrite(0, 0x205, 0, 255, data), HALVEX_ERR_TOO_LONG);
  EXPECT_TRUE(fake::calls().empty());
}

// Answers the event-timer command with the communication parameter index,
// the upload of sub 1 with `cobIdObject` (or with `uploadReply` when one is
// given) and each SDO download with a confirmation, or an abort for
// download n.
fake::Responder eventTimerFirmware(int abortAt, Bytes stepStatus = {},
                                   uint32_t cobIdObject = 0x000001C6, Bytes uploadReply = {}) {
  // Copies of the returned responder share this one download counter, so n counts SDO downloads
  // across the whole call.
  auto downloads = std::make_shared<int>(0);
  return [=](uint32_t, const Bytes &frame) -> std::vector<fake::Reply> {
    // Command 17 is answered with index 0x1801, low byte first.
    if (frame[0] == 17) return {{{0x01, 0x18}}};
    if (frame[0] == 6) {
      if (!uploadReply.empty()) return {{uploadReply}};
      // 0x43 is the CANopen expedited upload response carrying four bytes. Bytes 3 to 5 echo the
      // index and subindex from the request, and the value is cobIdObject, low byte first.
      return {{{0x43, frame[3], frame[4], frame[5], uint8_t(cobIdObject), uint8_t(cobIdObject >> 8),
                uint8_t(cobIdObject >> 16), uint8_t(cobIdObject >> 24)}}};
    }
    const int n = ++*downloads;
    // Download number abortAt is answered with an SDO abort (0x80) that echoes index and subindex.
    if (n == abortAt) return {{{0x80, frame[3], frame[4], frame[5], 0, 0, 0x09, 0x06}}};
    // When stepStatus is given, the second download (the time write) gets that reply instead of a
    // confirmation.
    if (!stepStatus.empty() && n == 2) return {{stepStatus}};
    // 0x60 is the CANopen download confirmation.
    return {{{0x60, frame[3], frame[4], frame[5], 0, 0, 0, 0}}};
  };
}

// The expected upload request: command 6, node 6, 0x40 to start an upload, index 0x1801 low byte
// first, subindex 1.
const Bytes kReadSub1{6, 6, 0x40, 0x01, 0x18, 1};

TEST_F(PdoTest, EventTimerReadsSub1ThenInvalidatesSetsTimeAndWritesItBack) {
  // The device holds bit 30 (no remote frames) set.
  fake::setResponder(eventTimerFirmware(0, {}, 0x400001C6));
  // Five frames are expected: the event-timer command, the upload of sub 1, and three downloads.
  // The first download uses 0x23 (four bytes) and writes 0xC00001C6, setting bit 31 on the value
  // read back. The second uses 0x2B (two bytes) and writes 0x01F4 to sub 5. The third writes the
  // original 0x400001C6 back.
  EXPECT_EQ(HALVEX_SetEventTimer(0, 6, 0x1C6, 0x01F4), 0);
  const auto frames = sentFrames();
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[0], (Bytes{17, 6, 0xC6, 0x01}));
  EXPECT_EQ(frames[1], kReadSub1);
  EXPECT_EQ(frames[2], (Bytes{7, 6, 0x23, 0x01, 0x18, 1, 0xC6, 0x01, 0x00, 0xC0}));
  EXPECT_EQ(frames[3], (Bytes{7, 6, 0x2B, 0x01, 0x18, 5, 0xF4, 0x01}));
  EXPECT_EQ(frames[4], (Bytes{7, 6, 0x23, 0x01, 0x18, 1, 0xC6, 0x01, 0x00, 0x40}));
}

TEST_F(PdoTest, EventTimerLeavesAPdoTheDeviceHoldsInvalidInvalid) {
  // The value read back already has bit 31 set (top byte 0xA0), so the invalidate and the
  // write-back both send it unchanged.
  fake::setResponder(eventTimerFirmware(0, {}, 0xA00001C6));
  EXPECT_EQ(HALVEX_SetEventTimer(0, 6, 0x1C6, 100), 0);
  const auto frames = sentFrames();
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[2], (Bytes{7, 6, 0x23, 0x01, 0x18, 1, 0xC6, 0x01, 0x00, 0xA0}));
  EXPECT_EQ(frames[4], (Bytes{7, 6, 0x23, 0x01, 0x18, 1, 0xC6, 0x01, 0x00, 0xA0}));
}

TEST_F(PdoTest, EventTimerStatusReplyIsReturnedWithoutSdo) {
  fake::scriptReplies({{{0x11}}});
  // A one-byte reply to command 17 is a status byte; 0x11 is returned and no SDO traffic follows.
  EXPECT_EQ(HALVEX_SetEventTimer(0, 6, 0x1C6, 100), 0x11);
  EXPECT_EQ(sentFrames().size(), 1u);
}

TEST_F(PdoTest, EventTimerEmptyReplyIsRefusedWithoutSdo) {
  fake::scriptReplies({{{}}});
  // An empty reply carries no index, so the call stops after the first frame.
  EXPECT_EQ(HALVEX_SetEventTimer(0, 6, 0x1C6, 100), HALVEX_ERR_BAD_REPLY);
  EXPECT_EQ(sentFrames().size(), 1u);
}

// Responder settings that make one step fail, together with the expected result and the number of
// frames sent before the call stops.
struct EventTimerFailure {
  const char *name;
  int abortAt;
  Bytes stepStatus;
  Bytes uploadReply;
  int32_t expected;
  size_t frames;
};

class EventTimerFailureTest : public PdoTest,
                              public ::testing::WithParamInterface<EventTimerFailure> {};

TEST_P(EventTimerFailureTest, StopsAtTheFailingStep) {
  const EventTimerFailure &c = GetParam();
  fake::setResponder(eventTimerFirmware(c.abortAt, c.stepStatus, 0x000001C6, c.uploadReply));
  EXPECT_EQ(HALVEX_SetEventTimer(0, 6, 0x1C6, 100), c.expected);
  EXPECT_EQ(sentFrames().size(), c.frames);
}

// A frame count of 2 means the call stopped after the upload, and 3, 4 and 5 mean it stopped after
// the first, second and third download. The upload must be a four-byte expedited reply: an abort,
// a 0x4F one-byte value or a six-byte reply all give 167, while a one-byte status 0x26 is returned
// as is. A status reply to the time write is returned as well.
INSTANTIATE_TEST_SUITE_P(
    Steps, EventTimerFailureTest,
    ::testing::Values(
        EventTimerFailure{"UploadAborted", 0, {}, {0x80, 0x01, 0x18, 1, 0, 0, 0x02, 0x06}, 167, 2},
        EventTimerFailure{"UploadStatus", 0, {}, {0x26}, 0x26, 2},
        EventTimerFailure{"UploadOneByteValue", 0, {}, {0x4F, 0x01, 0x18, 1, 5, 0, 0, 0}, 167, 2},
        EventTimerFailure{"UploadSegmentedValue", 0, {}, {1, 2, 3, 4, 5, 6}, 167, 2},
        EventTimerFailure{"InvalidateAborted", 1, {}, {}, 167, 3},
        EventTimerFailure{"TimeAborted", 2, {}, {}, 167, 4},
        EventTimerFailure{"WriteBackAborted", 3, {}, {}, 167, 5},
        EventTimerFailure{"TimeStatus", 0, {0x05}, {}, 5, 4}),
    [](const auto &info) { return std::string(info.param.name); });

// A remote reply record as the firmware writes it at 0x0F8C.
Bytes remoteRecord(uint16_t cobId, const Bytes &data, uint64_t stamp) {
  // Laid out as two COB-ID bytes, a length, the data, and an 8-byte stamp right after the data.
  // The bounds checks keep data longer than 8 bytes inside the 19 bytes.
  Bytes r(19, 0);
  r[0] = uint8_t(cobId);
  r[1] = uint8_t(cobId >> 8);
  r[2] = uint8_t(data.size());
  for (size_t i = 0; i < data.size() && 3 + i < 19; ++i)
    r[3 + i] = data[i];
  for (size_t i = 0; i < 8 && 3 + data.size() + i < 19; ++i) {
    r[3 + data.size() + i] = uint8_t(stamp >> (8 * i));
  }
  return r;
}

void raiseRemote(const Bytes &record) {
  // The record goes into the remote-reply area first, then the message is raised, so the installed
  // handler finds the record when it runs.
  fake::writeDpram(0, TERNOX_DPRAM_REMOTE_REPLY, record);
  fake::raise(0, TERNOX_MSG_REMOTE_REPLY);
}

struct RemoteOutputs {
  // The 0xAA fill shows which outputs a call left unwritten.
  uint8_t length = 0xAA;
  uint8_t data[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  uint32_t high = 0xAAAAAAAA, low = 0xAAAAAAAA;
  int32_t call(uint16_t cobId) { return HALVEX_PDORemote(0, cobId, &length, data, &high, &low); }
};

TEST_F(PdoTest, RemoteReplyArrivingByInterruptIsDecoded) {
  // The interrupt is raised while the request is being sent, and no reply is returned. The result
  // can therefore come only through the handler.
  fake::setResponder([](uint32_t, const Bytes &frame) -> std::vector<fake::Reply> {
    if (frame[0] == 8)
      raiseRemote(remoteRecord(0x185, Bytes{1, 2, 3, 4, 5, 6, 7, 8}, 0x0102030405060708ull));
    return {};
  });
  RemoteOutputs out;
  ASSERT_EQ(out.call(0x185), 0);
  EXPECT_EQ(lastFrame(), (Bytes{8, 0x85, 0x01}));
  EXPECT_EQ(out.length, 8);
  EXPECT_EQ(Bytes(out.data, out.data + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  // With L = 8 the low half is bytes 11-14 and the high half bytes 15-18.
  EXPECT_EQ(out.low, 0x05060708u);
  EXPECT_EQ(out.high, 0x01020304u);
  // One flush before the send; the interrupt made polling unnecessary.
  EXPECT_EQ(fake::receiveCalls(), 1u);
}

TEST_F(PdoTest, RemoteReplyForAnotherCobIdIsIgnoredWhileWatching) {
  fake::setResponder([](uint32_t, const Bytes &frame) -> std::vector<fake::Reply> {
    // A record for COB-ID 0x186 arrives during the send and must be skipped rather than returned.
    if (frame[0] == 8) raiseRemote(remoteRecord(0x186, {0x99}, 1));
    return {};
  });
  // The right reply comes once the library has looked at the slot a while.
  const uint64_t yieldsAtStart = pause::yieldCount();
  std::atomic<bool> stop{false};
  // The thread waits until the library has yielded 100 times while watching the slot, then raises
  // the matching record. stop ends the wait if the call returns first.
  std::thread firmware([&] {
    while (!stop.load() && pause::yieldCount() < yieldsAtStart + 100)
      std::this_thread::yield();
    if (!stop.load()) raiseRemote(remoteRecord(0x185, {0x42, 0x43}, 0x1234));
  });
  RemoteOutputs out;
  const int32_t rc = out.call(0x185);
  stop.store(true);
  firmware.join();
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(out.length, 2);
  EXPECT_EQ(out.data[0], 0x42);
  EXPECT_EQ(out.data[1], 0x43);
  EXPECT_EQ(out.low, 0x1234u);
  // With two data bytes, stamp 0x1234 fills the low half, and the high half is 0.
  EXPECT_EQ(out.high, 0u);
}

TEST_F(PdoTest, RemoteStatusZeroWithoutRecordGivesLengthZero) {
  // A status of 0 with no record raised succeeds with length 0 and leaves every other output
  // unwritten.
  fake::scriptReplies({{{0x00}}});
  RemoteOutputs out;
  EXPECT_EQ(out.call(0x185), 0);
  EXPECT_EQ(out.length, 0);
  EXPECT_EQ(out.high, 0xAAAAAAAAu);
  EXPECT_EQ(out.low, 0xAAAAAAAAu);
  EXPECT_EQ(out.data[0], 0xAA);
}

TEST_F(PdoTest, RemoteStatusNonzeroIsReturnedAndLongerRepliesIgnored) {
  // The two-byte first reply is passed over, and the following one-byte status 0x0C is returned.
  fake::scriptReplies({{{0x01, 0x02}}, {{0x0C}}});
  RemoteOutputs out;
  EXPECT_EQ(out.call(0x185), 0x0C);
  EXPECT_EQ(out.length, 0xAA);
}

TEST_F(PdoTest, RemoteSlotIsClearedBeforeTheRequest) {
  // A reply to an earlier request for the same COB-ID is not taken.
  raiseRemote(remoteRecord(0x185, {0x01}, 7));
  fake::scriptReplies({{{0x00}}});
  RemoteOutputs out;
  EXPECT_EQ(out.call(0x185), 0);
  EXPECT_EQ(out.length, 0);
}

TEST_F(PdoTest, RemoteRecordLongerThanACanFrameIsRefused) {
  fake::setResponder([](uint32_t, const Bytes &frame) -> std::vector<fake::Reply> {
    Bytes record = remoteRecord(0x185, {}, 0);
    // A length of 12 exceeds a CAN frame's 8 bytes, so the record is refused and nothing is
    // written.
    record[2] = 12;
    if (frame[0] == 8) raiseRemote(record);
    return {};
  });
  RemoteOutputs out;
  EXPECT_EQ(out.call(0x185), HALVEX_ERR_BAD_REPLY);
  EXPECT_EQ(out.length, 0xAA);
  EXPECT_EQ(out.data[7], 0xAA);
}

// Arrays of HALVEX_MAX_COBIDS entries receive the two COB-ID lists; the 0xAA fills show any output
// left unwritten.
struct CobIdInfoOutputs {
  uint16_t sync = 0xAAAA, emcy = 0xAAAA;
  uint8_t rxCount = 0xAA, txCount = 0xAA;
  uint16_t rx[HALVEX_MAX_COBIDS] = {};
  uint16_t tx[HALVEX_MAX_COBIDS] = {};
  int32_t call(uint8_t node = 5) {
    return HALVEX_COBIDInfo(0, node, &sync, &emcy, &rxCount, rx, &txCount, tx);
  }
};

TEST_F(PdoTest, CobIdInfoForNodeZeroIsRefusedWithoutExchange) {
  CobIdInfoOutputs out;
  // Node 0 is refused before any driver call.
  EXPECT_EQ(out.call(0), HALVEX_ERR_NODE_ZERO);
  EXPECT_TRUE(fake::calls().empty());
}

TEST_F(PdoTest, CobIdInfoDecodesBothLists) {
  // Reply layout: sync 0x0080 and EMCY 0x0085, each low byte first. Next comes the receive count 2
  // and a byte that is not decoded (0xFF), then COB-IDs 0x0205 and 0x0305. The transmit list
  // follows in the same form: count 1, an undecoded byte, then 0x0185.
  fake::scriptReplies(
      {{{0x80, 0x00, 0x85, 0x00, 2, 0xFF, 0x05, 0x02, 0x05, 0x03, 1, 0xFF, 0x85, 0x01}}});
  CobIdInfoOutputs out;
  const uint64_t sleeps = sleepsSoFar();
  ASSERT_EQ(out.call(), 0);
  EXPECT_EQ(sleepsSoFar() - sleeps, 10u);
  EXPECT_EQ(lastFrame(), (Bytes{19, 5}));
  EXPECT_EQ(out.sync, 0x80);
  EXPECT_EQ(out.emcy, 0x85);
  EXPECT_EQ(out.rxCount, 2);
  EXPECT_EQ(out.rx[0], 0x205);
  EXPECT_EQ(out.rx[1], 0x305);
  EXPECT_EQ(out.txCount, 1);
  EXPECT_EQ(out.tx[0], 0x185);
}

TEST_F(PdoTest, CobIdInfoFillsWholeArrays) {
  // 252 entries fill each array completely. Entry i of the receive list is (i, 0x02), so entry 251
  // reads 0x2FB.
  Bytes reply{0x80, 0x00, 0x81, 0x00, 252, 0};
  for (int i = 0; i < 252; ++i)
    reply.insert(reply.end(), {uint8_t(i), 0x02});
  reply.insert(reply.end(), {252, 0});
  for (int i = 0; i < 252; ++i)
    reply.insert(reply.end(), {uint8_t(i), 0x01});
  fake::scriptReplies({{reply}});
  CobIdInfoOutputs out;
  ASSERT_EQ(out.call(), 0);
  EXPECT_EQ(out.rxCount, 252);
  EXPECT_EQ(out.txCount, 252);
  EXPECT_EQ(out.rx[251], 0x2FB);
  EXPECT_EQ(out.tx[251], 0x1FB);
}

TEST_F(PdoTest, CobIdInfoStatusReplyIsReturned) {
  fake::scriptReplies({{{0x0E}}});
  CobIdInfoOutputs out;
  EXPECT_EQ(out.call(), 0x0E);
  // A status reply is returned before any output is written.
  EXPECT_EQ(out.rxCount, 0xAA);
}

class CobIdInfoBadReplyTest : public PdoTest, public ::testing::WithParamInterface<Bytes> {};

TEST_P(CobIdInfoBadReplyTest, IsRefusedAndNothingWritten) {
  fake::scriptReplies({{GetParam()}});
  CobIdInfoOutputs out;
  EXPECT_EQ(out.call(), HALVEX_ERR_BAD_REPLY);
  EXPECT_EQ(out.sync, 0xAAAA);
  EXPECT_EQ(out.rxCount, 0xAA);
  EXPECT_EQ(out.txCount, 0xAA);
}

// Builds a header whose receive count is `count` but which carries only `carried` COB-IDs,
// followed by an empty transmit list.
Bytes claimingRx(uint8_t count, size_t carried) {
  Bytes r{0x80, 0, 0x81, 0, count, 0};
  r.resize(r.size() + carried * 2, 0x11);
  r.insert(r.end(), {0, 0});
  return r;
}

// The cases: an empty reply; five bytes, one short of the six-byte header; a receive count of 3
// with 2 carried; no transmit count; a transmit count of 2 with 1 carried; and 253 entries, one
// more than the arrays hold.
INSTANTIATE_TEST_SUITE_P(
    Replies, CobIdInfoBadReplyTest,
    ::testing::Values(Bytes{}, Bytes{0x80, 0x00, 0x81, 0x00, 0x00},  // shorter than the header
                      claimingRx(3, 2),                              // R claims more than carried
                      Bytes{0x80, 0, 0x81, 0, 1, 0, 0x05, 0x02},     // T count missing
                      Bytes{0x80, 0, 0x81, 0, 0, 0, 2, 0, 0x85, 0x01},  // T claims more
                      claimingRx(253, 253)));  // more than the caller's array

struct MappingOutputs {
  uint8_t first = 0xAA, number = 0xAA, entries = 0xAA, bytes = 0xAA;
  uint8_t data[HALVEX_MAX_MAPPING_DATA] = {};
  uint32_t mapping[HALVEX_MAX_MAPPING] = {};
  int32_t call() {
    return HALVEX_PDOMappingInfo(0, 0x185, &first, &number, &entries, &bytes, data, mapping);
  }
};

TEST_F(PdoTest, MappingInfoDecodesEntriesAndData) {
  // Reply layout: first 0x07, number 0x02, 2 entries and 3 data bytes, then each mapping as four
  // bytes low first (0x60000108, 0x64010110), then the data bytes.
  fake::scriptReplies(
      {{{0x07, 0x02, 2, 3, 0x08, 0x01, 0x00, 0x60, 0x10, 0x01, 0x01, 0x64, 0xA1, 0xA2, 0xA3}}});
  MappingOutputs out;
  const uint64_t sleeps = sleepsSoFar();
  ASSERT_EQ(out.call(), 0);
  EXPECT_EQ(sleepsSoFar() - sleeps, 10u);
  EXPECT_EQ(lastFrame(), (Bytes{20, 0x85, 0x01}));
  EXPECT_EQ(out.first, 0x07);
  EXPECT_EQ(out.number, 2);
  EXPECT_EQ(out.entries, 2);
  EXPECT_EQ(out.bytes, 3);
  EXPECT_EQ(out.mapping[0], 0x60000108u);
  EXPECT_EQ(out.mapping[1], 0x64010110u);
  EXPECT_EQ(Bytes(out.data, out.data + 3), (Bytes{0xA1, 0xA2, 0xA3}));
}

TEST_F(PdoTest, MappingInfoFillsWholeArrays) {
  // 12 entries and 48 data bytes are the largest that are accepted. Entry 11 is 8, 11, 0, 0x62,
  // which reads 0x62000B08.
  Bytes reply{0, 1, 12, 48};
  for (int i = 0; i < 12; ++i)
    reply.insert(reply.end(), {8, uint8_t(i), 0x00, 0x62});
  for (int i = 0; i < 48; ++i)
    reply.push_back(uint8_t(i));
  fake::scriptReplies({{reply}});
  MappingOutputs out;
  ASSERT_EQ(out.call(), 0);
  EXPECT_EQ(out.mapping[11], 0x62000B08u);
  EXPECT_EQ(out.data[47], 47);
}

class MappingBadReplyTest : public PdoTest, public ::testing::WithParamInterface<Bytes> {};

TEST_P(MappingBadReplyTest, IsRefusedAndNothingWritten) {
  fake::scriptReplies({{GetParam()}});
  MappingOutputs out;
  EXPECT_EQ(out.call(), HALVEX_ERR_BAD_REPLY);
  EXPECT_EQ(out.entries, 0xAA);
  EXPECT_EQ(out.first, 0xAA);
}

// Builds a four-byte header claiming `entries` mappings and `bytes` data bytes, followed by
// `carried` body bytes of 0x33.
Bytes mappingReply(uint8_t entries, uint8_t bytes, size_t carried) {
  Bytes r{0, 1, entries, bytes};
  r.resize(4 + carried, 0x33);
  return r;
}

// Two entries and one data byte need 9 body bytes but only 8 are carried. 13 entries and 49 data
// bytes each exceed the limits, and 255/255 tests both limits at their extreme.
INSTANTIATE_TEST_SUITE_P(Replies, MappingBadReplyTest,
                         ::testing::Values(Bytes{0x00, 0x01, 0x02},  // no header
                                           mappingReply(2, 1, 8),    // data missing
                                           mappingReply(13, 0, 52),  // more entries than 12
                                           mappingReply(0, 49, 49),  // more data than 48
                                           mappingReply(255, 255, 1000)));

}  // namespace
}  // namespace hvx::test
