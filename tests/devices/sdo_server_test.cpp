// The SDO server seen from a client: transfers, abort codes, toggle errors,
// client aborts, time-outs and configured faults.
#include <gtest/gtest.h>

#include "slave_harness.h"

namespace hvx::devices::testing {
namespace {

TEST(SdoServer, ExpeditedUploadCarriesSizeAndValue) {
  SlaveHarness h;
  // Upload initiate (0x40) for index 0x1000 sub 0, index low byte first. The reply 0x43 has the
  // expedited and size bits set and an unused count of 0, so all four data bytes carry the value.
  CanFrame f = h.sdo({0x40, 0x00, 0x10, 0x00});
  // Device type: CiA 401 with digital in/out and analogue in/out.
  EXPECT_EQ(f.data, (std::array<std::uint8_t, 8>{0x43, 0x00, 0x10, 0x00, 0x91, 0x01, 0x0F, 0x00}));
  f = h.sdo({0x40, 0x01, 0x10, 0x00});  // error register, one byte
  // 0x4F puts an unused count of 3 in bits 2-3, so only 4 - 3 = 1 byte carries the value, as
  // upload() computes it.
  EXPECT_EQ(f.data[0], 0x4F);
  f = h.sdo({0x40, 0x0C, 0x10, 0x00});  // guard time, two bytes
  // 0x4B gives an unused count of 2, leaving two value bytes.
  EXPECT_EQ(f.data[0], 0x4B);
}

TEST(SdoServer, SegmentedUploadOfDeviceNameFrameByFrame) {
  SlaveHarness h;  // name "Mixed I/O 5", 11 bytes
  CanFrame f = h.sdo({0x40, 0x08, 0x10, 0x00});
  // 0x41 has the size bit but not the expedited bit, so the server announces a segmented transfer;
  // bytes 4-7 hold the total length, 11, little-endian.
  EXPECT_EQ(f.data, (std::array<std::uint8_t, 8>{0x41, 0x08, 0x10, 0x00, 11, 0, 0, 0}));
  // The first segment request has toggle 0. Seven bytes follow with no unused count and no last
  // flag, hence command byte 0x00.
  f = h.sdo({0x60});
  EXPECT_EQ(f.data, (std::array<std::uint8_t, 8>{0x00, 'M', 'i', 'x', 'e', 'd', ' ', 'I'}));
  // 0x70 is 0x60 with toggle 0x10. Since 11 = 7 + 4, this segment has 7 - 4 = 3 unused bytes.
  f = h.sdo({0x70});
  // Toggle set, 3 unused bytes, last segment.
  EXPECT_EQ(f.data[0], 0x10 | 3 << 1 | 1);
  EXPECT_EQ(std::string(f.data.begin() + 1, f.data.begin() + 5), "/O 5");
  // The transfer is over: another segment request is out of context.
  f = h.sdo({0x60});
  EXPECT_EQ(f.data[0], 0x80);
  EXPECT_EQ(SlaveHarness::abortOf(f).abortCode, 0x05040001u);
}

TEST(SdoServer, WholeUploadsOfStringsAndIdentity) {
  SlaveConfig c = SlaveHarness::defaultConfig();
  // The name is longer than 21 bytes, so upload() must run past three segments and keep
  // alternating the toggle.
  c.name = "A rather long device name, longer than three segments";
  SlaveHarness h(c);
  SdoResult r = h.upload(0x1008, 0);
  EXPECT_EQ(std::string(r.value.begin(), r.value.end()), c.name);
  // Sub-index 0 of 0x1018 reads 4, which matches the abort case where sub-index 5 is reported
  // missing.
  EXPECT_EQ(h.uploadU32(0x1018, 0), 4u);
  EXPECT_EQ(h.uploadU32(0x1018, 4), 0x48560005u);
  // "HW 1.0" is six bytes, more than four, so it also comes back through the segmented path.
  r = h.upload(0x1009, 0);
  EXPECT_EQ(std::string(r.value.begin(), r.value.end()), "HW 1.0");
}

TEST(SdoServer, EmptyNameUploadsAsEmptySegmentedValue) {
  SlaveConfig c = SlaveHarness::defaultConfig();
  c.name.clear();
  SlaveHarness h(c);
  CanFrame f = h.sdo({0x40, 0x08, 0x10, 0x00});
  // An empty name is still announced as segmented (0x41) with size 0, not as an expedited value.
  EXPECT_EQ(f.data[0], 0x41);
  EXPECT_EQ(f.data[4], 0);
  f = h.sdo({0x60});
  // The single segment carries no data: 7 unused bytes shifted into bits 1-3 plus the last flag
  // gives 0x0F with toggle 0.
  EXPECT_EQ(f.data[0], 7 << 1 | 1);
}

TEST(SdoServer, ExpeditedDownloadStoresAndAnswers) {
  SlaveHarness h;
  // 0x2B is an expedited download with size and 2 unused bytes, so 0xE8 0x03 reads as 1000
  // little-endian. The confirmation 0x60 repeats index and sub-index and carries zero data.
  CanFrame f = h.sdo({0x2B, 0x0C, 0x10, 0x00, 0xE8, 0x03});
  EXPECT_EQ(f.data, (std::array<std::uint8_t, 8>{0x60, 0x0C, 0x10, 0x00, 0, 0, 0, 0}));
  EXPECT_EQ(h.uploadU32(0x100C, 0), 1000u);
  // Size not indicated: the object's own size is taken.
  f = h.sdo({0x22, 0x0D, 0x10, 0x00, 0x03, 0xAA, 0xBB, 0xCC});
  EXPECT_EQ(f.data[0], 0x60);
  EXPECT_EQ(h.uploadU32(0x100D, 0), 3u);
  EXPECT_EQ(h.slave.readObject(0x100D, 0), std::vector<std::uint8_t>{3});
}

TEST(SdoServer, SegmentedDownloadWithAndWithoutSize) {
  SlaveHarness h;
  // Two bytes of the heartbeat time, sent segmented with the size indicated.
  CanFrame f = h.sdo({0x21, 0x17, 0x10, 0x00, 2, 0, 0, 0});
  EXPECT_EQ(f.data[0], 0x60);
  // Toggle 0, 7 - 2 = 5 unused bytes, last flag set; 0x10 0x27 is 10000 little-endian. The
  // acknowledgement 0x20 echoes toggle 0.
  f = h.sdo({0x00 | 5 << 1 | 1, 0x10, 0x27});
  EXPECT_EQ(f.data[0], 0x20);
  EXPECT_EQ(h.uploadU32(0x1017, 0), 10000u);

  // Without a size, the length is checked when the last segment arrives.
  f = h.sdo({0x20, 0x0C, 0x10, 0x00});
  EXPECT_EQ(f.data[0], 0x60);
  // Three data bytes (4 unused) for a two-byte object are refused with the too-long code only at
  // the last segment.
  f = h.sdo({0x00 | 4 << 1 | 1, 1, 2, 3});
  EXPECT_EQ(f.data[0], 0x80);
  EXPECT_EQ(SlaveHarness::abortOf(f).abortCode, 0x06070012u);

  // A size that the data does not match.
  f = h.sdo({0x21, 0x0C, 0x10, 0x00, 2, 0, 0, 0});
  // One byte (6 unused) against an announced 2 gives the length-mismatch code 0x06070010 rather
  // than the too-long code.
  f = h.sdo({0x00 | 6 << 1 | 1, 1});
  EXPECT_EQ(SlaveHarness::abortOf(f).abortCode, 0x06070010u);
}

TEST(SdoServer, SegmentedDownloadOfTextRoundTrips) {
  SlaveHarness h;
  const std::string text = "Segmented download of more than a few segments of text";
  // The text is over four bytes, so download() sends it segmented with its size.
  ASSERT_EQ(h.download(0x2001, 0, {text.begin(), text.end()}).abortCode, 0u);
  SdoResult r = h.upload(0x2001, 0);
  EXPECT_EQ(std::string(r.value.begin(), r.value.end()), text);
  // Short texts travel expedited.
  ASSERT_EQ(h.download(0x2001, 0, {'a', 'b'}).abortCode, 0u);
  CanFrame f = h.sdo({0x40, 0x01, 0x20, 0x00});
  // The upload reports two bytes (0x4B), so the stored length follows the last download, not the
  // object's capacity.
  EXPECT_EQ(f.data, (std::array<std::uint8_t, 8>{0x4B, 0x01, 0x20, 0x00, 'a', 'b', 0, 0}));
  // Longer than the object holds: refused up front, or as soon as it overflows.
  EXPECT_EQ(h.download(0x2001, 0, std::vector<std::uint8_t>(256, 'x')).abortCode, 0x06070012u);
  // With no size given, the server can only detect the overflow as segments arrive. The initiate
  // reply is not checked here.
  h.sdo({0x20, 0x01, 0x20, 0x00});
  std::uint8_t toggle = 0;
  // 36 segments of seven bytes give 252 bytes, still within the limit; each acknowledgement must
  // echo the toggle it was sent.
  for (int i = 0; i < 36; ++i) {
    f = h.sdo({toggle, 'y', 'y', 'y', 'y', 'y', 'y', 'y'});
    ASSERT_EQ(f.data[0], 0x20 | toggle) << i;
    toggle ^= 0x10;
  }
  // 252 + 7 = 259 bytes, which passes 255.
  f = h.sdo({toggle, 'z', 'z', 'z', 'z', 'z', 'z', 'z'});  // past 255 bytes
  EXPECT_EQ(SlaveHarness::abortOf(f).abortCode, 0x06070012u);
  // Neither refused download replaced the value stored earlier.
  EXPECT_EQ(h.upload(0x2001, 0).value, (std::vector<std::uint8_t>{'a', 'b'}));
  // Reset node empties it.
  h.nmt(0x81);
  EXPECT_TRUE(h.upload(0x2001, 0).value.empty());
}

// One row of the abort table. what labels the failure message, upload chooses upload() over
// download(), data is used only for downloads, and code is the expected abort code.
struct AbortCase {
  const char *what;
  bool upload;
  std::uint16_t index;
  std::uint8_t sub;
  std::vector<std::uint8_t> data;
  std::uint32_t code;
};

class SdoAborts : public ::testing::TestWithParam<AbortCase> {};

TEST_P(SdoAborts, AnswerWithTheCode) {
  const AbortCase &c = GetParam();
  SlaveHarness h;
  // download() picks the expedited or the segmented path by data length, so the five-byte U8 case
  // runs segmented.
  SdoResult r = c.upload ? h.upload(c.index, c.sub) : h.download(c.index, c.sub, c.data);
  EXPECT_EQ(r.abortCode, c.code) << c.what << std::hex << " got 0x" << r.abortCode;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SdoAborts,
    ::testing::Values(
        AbortCase{"missing object", true, 0x1234, 0, {}, 0x06020000},
        AbortCase{"missing sub-index", true, 0x1018, 5, {}, 0x06090011},
        AbortCase{"missing sub-index of a TPDO (reserved 4)", true, 0x1800, 4, {}, 0x06090011},
        AbortCase{"missing analogue channel", true, 0x6401, 5, {}, 0x06090011},
        AbortCase{"write of read-only device type", false, 0x1000, 0, {1, 2, 3, 4}, 0x06010002},
        AbortCase{"write of read-only name",
                  false,
                  0x1008,
                  0,
                  {'a', 'b', 'c', 'd', 'e', 'f'},
                  0x06010002},
        AbortCase{"write of an input", false, 0x6000, 1, {1}, 0x06010002},
        AbortCase{"write of sub-index 0 of an array", false, 0x6200, 0, {1}, 0x06010002},
        AbortCase{"read of write-only object", true, 0x2000, 0, {}, 0x06010001},
        AbortCase{"too long for U16", false, 0x100C, 0, {1, 2, 3}, 0x06070012},
        AbortCase{"too short for U32", false, 0x1005, 0, {0x81, 0}, 0x06070013},
        AbortCase{"segmented, too long for U8", false, 0x6200, 1, {1, 2, 3, 4, 5}, 0x06070012},
        AbortCase{"SYNC producer bit", false, 0x1005, 0, {0x80, 0, 0, 0x40}, 0x06090030},
        AbortCase{"29-bit SYNC", false, 0x1005, 0, {0x80, 0, 0, 0x20}, 0x06090030},
        AbortCase{"SYNC on an error-control id", false, 0x1005, 0, {0x01, 0x07, 0, 0}, 0x06090030},
        AbortCase{"EMCY id change while valid", false, 0x1014, 0, {0x90, 0, 0, 0}, 0x06090030},
        AbortCase{"TPDO id change while valid", false, 0x1800, 1, {0x90, 1, 0, 0}, 0x06090030},
        AbortCase{"reserved transmission type", false, 0x1800, 2, {245}, 0x06090030},
        AbortCase{"RTR type for an RPDO", false, 0x1400, 2, {0xFD}, 0x06090030},
        AbortCase{"inhibit time of a valid TPDO", false, 0x1800, 3, {10, 0}, 0x08000022},
        AbortCase{"mapping of a valid PDO", false, 0x1A00, 0, {0}, 0x08000022},
        AbortCase{"write of comm sub-index 0", false, 0x1800, 0, {5}, 0x06010002}),
    [](const ::testing::TestParamInfo<AbortCase> &info) {
      // Names use the row index because the what strings contain spaces and punctuation that gtest
      // does not accept in test names.
      return "case" + std::to_string(info.index);
    });

TEST(SdoServer, AbortFrameRepeatsIndexAndSubIndex) {
  SlaveHarness h;
  CanFrame f = h.sdo({0x40, 0x34, 0x12, 0x07});
  // The abort keeps the request's bytes 0x34 0x12 and sub-index 7, and puts 0x06020000, the
  // missing-object code, in bytes 4-7 little-endian.
  EXPECT_EQ(f.data, (std::array<std::uint8_t, 8>{0x80, 0x34, 0x12, 0x07, 0x00, 0x00, 0x02, 0x06}));
}

TEST(SdoServer, UnknownCommandSpecifiers) {
  SlaveHarness h;
  // Each of these specifiers gets the same out-of-context abort as a stray segment.
  for (std::uint8_t ccs : {0xA0, 0xC0, 0xE0}) {  // block upload, block download, reserved
    CanFrame f = h.sdo({ccs, 0x00, 0x10, 0x00});
    EXPECT_EQ(SlaveHarness::abortOf(f).abortCode, 0x05040001u) << int(ccs);
  }
  // A download segment without a download in progress.
  CanFrame f = h.sdo({0x00, 1, 2, 3});
  EXPECT_EQ(SlaveHarness::abortOf(f).abortCode, 0x05040001u);
}

TEST(SdoServer, ToggleErrorsAbortTheTransfer) {
  SlaveHarness h;
  h.sdo({0x40, 0x08, 0x10, 0x00});
  CanFrame f = h.sdo({0x70});  // first segment must have toggle 0
  EXPECT_EQ(f.data[0], 0x80);
  EXPECT_EQ(SlaveHarness::abortOf(f).abortCode, 0x05030000u);
  // The abort names 0x1008, the object of the upload that was open.
  EXPECT_EQ(f.data[1], 0x08);
  EXPECT_EQ(f.data[2], 0x10);

  h.sdo({0x21, 0x17, 0x10, 0x00, 2, 0, 0, 0});
  // The first download segment arrives with toggle 0x10 instead of 0.
  f = h.sdo({0x10 | 5 << 1 | 1, 1, 2});
  EXPECT_EQ(SlaveHarness::abortOf(f).abortCode, 0x05030000u);
  EXPECT_EQ(h.uploadU32(0x1017, 0), 0u);  // nothing stored

  // Repeating a segment (same toggle twice) is a toggle error too.
  h.sdo({0x40, 0x08, 0x10, 0x00});
  h.sdo({0x60});
  // The second 0x60 repeats toggle 0 where 0x10 was due.
  f = h.sdo({0x60});
  EXPECT_EQ(SlaveHarness::abortOf(f).abortCode, 0x05030000u);
}

TEST(SdoServer, ClientAbortCancelsSilently) {
  SlaveHarness h;
  h.sdo({0x40, 0x08, 0x10, 0x00});
  // The client abort goes to request id 0x605 (0x600 + node 5) and names the open transfer's
  // object.
  CanFrame abortFrame = makeFrame(0x605, {0x80, 0x08, 0x10, 0x00, 0, 0, 0, 0x08});
  // The server answers a client abort with no frame at all.
  EXPECT_TRUE(h.send(abortFrame).empty());
  CanFrame f = h.sdo({0x60});
  EXPECT_EQ(SlaveHarness::abortOf(f).abortCode, 0x05040001u);
  // And no time-out abort follows later.
  EXPECT_TRUE(h.advance(5'000'000).empty());
}

TEST(SdoServer, StalledSegmentedTransferTimesOut) {
  SlaveHarness h;
  h.sdo({0x40, 0x08, 0x10, 0x00});
  // After one segment the transfer waits for the next request.
  h.sdo({0x60});
  // 0.9 s of silence gives nothing, but 1.1 s gives one abort, so the deadline falls in that
  // window.
  EXPECT_TRUE(h.advance(900'000).empty());
  const auto out = h.advance(200'000);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].data[0], 0x80);
  EXPECT_EQ(out[0].data[1], 0x08);
  EXPECT_EQ(SlaveHarness::abortOf(out[0]).abortCode, 0x05040000u);
}

TEST(SdoServer, NewInitiateReplacesTransferInProgress) {
  SlaveHarness h;
  h.sdo({0x40, 0x08, 0x10, 0x00});
  // A new upload initiate in mid-transfer is answered at once.
  EXPECT_EQ(h.uploadU32(0x1000, 0), 0x000F0191u);
  // 3 s is well past the 1.1 s window of the stall test, so the replaced transfer leaves no
  // time-out behind.
  EXPECT_TRUE(h.advance(3'000'000).empty());
}

TEST(SdoServer, ConfiguredAndAddedFaults) {
  SlaveConfig c = SlaveHarness::defaultConfig();
  // Configured faults are keyed by index and sub-index, so 0x1009 without one still uploads.
  c.sdoAborts.push_back({0x1008, 0, 0x08000020});
  SlaveHarness h(c);
  EXPECT_EQ(h.upload(0x1008, 0).abortCode, 0x08000020u);
  EXPECT_EQ(h.upload(0x1009, 0).abortCode, 0u);
  h.slave.addSdoAbort({0x6200, 1, 0x08000021});
  EXPECT_EQ(h.download(0x6200, 1, {0x55}).abortCode, 0x08000021u);
  // Output 1 stays 0, so the fault abort is returned before the write is applied.
  EXPECT_EQ(h.slave.digitalOutput(1), 0);
  h.slave.addSdoAbort({0x6200, 1, 0x06090030});  // replaces the first
  EXPECT_EQ(h.download(0x6200, 1, {0x55}).abortCode, 0x06090030u);
  // Code 0: the request goes unanswered.
  h.slave.addSdoAbort({0x1018, 1, 0});
  // send() is used because sdo() would fail the test without exactly one reply.
  EXPECT_TRUE(h.send(makeFrame(0x605, {0x40, 0x18, 0x10, 0x01, 0, 0, 0, 0})).empty());
}

TEST(SdoServer, ShortFramesAreZeroFilledAndEmptyOnesIgnored) {
  SlaveHarness h;
  // The missing byte is zero-filled, so the request reads as 0x1000 sub 0 and gets the same 0x43
  // reply as a full request.
  auto out = h.send(makeFrame(0x605, {0x40, 0x00, 0x10}));  // sub-index byte missing: 0
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].data[0], 0x43);
  // A frame with no data bytes gets no reply, not even an abort.
  EXPECT_TRUE(h.send(makeFrame(0x605, {})).empty());
}

TEST(SdoServer, WriteObjectAppliesTheSameChecks) {
  SlaveHarness h;
  // writeObject returns the abort code directly, and 0 on success.
  EXPECT_EQ(h.slave.writeObject(0x1000, 0, {1, 2, 3, 4}), 0x06010002u);
  EXPECT_EQ(h.slave.writeObject(0x6200, 2, {0x5A}), 0u);
  EXPECT_EQ(h.slave.digitalOutput(2), 0x5A);
  // 0x34 0x12 is stored little-endian as 0x1234.
  EXPECT_EQ(h.slave.writeObject(0x6411, 1, {0x34, 0x12}), 0u);
  EXPECT_EQ(h.slave.analogOutput(1), 0x1234);
  // readObject returns no value both for the write-only 0x2000 and for the missing 0x9999.
  EXPECT_FALSE(h.slave.readObject(0x2000, 0).has_value());
  EXPECT_FALSE(h.slave.readObject(0x9999, 0).has_value());
}

}  // namespace
}  // namespace hvx::devices::testing
