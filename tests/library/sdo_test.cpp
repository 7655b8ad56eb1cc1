// SDO upload, download and abort.
#include "library_fixture.h"

namespace hvx::test {
namespace {

class SdoTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    startBoard();
  }
  // The caller's reply buffer holds the longest reply, as the contract asks.
  uint8_t reply[HALVEX_MAX_REPLY] = {};
  // Starts as 0xAAAA so a test can tell a call that wrote no length from one that did.
  uint16_t length = 0xAAAA;
};

TEST_F(SdoTest, UploadSendsInitiateUploadAndReturnsTheResponseUnchanged) {
  const Bytes response{0x4B, 0x01, 0x64, 0x02, 0x34, 0x12, 0x00, 0x00};
  fake::scriptReplies({{response}});
  // Node 9, index 0x6401, subindex 2: the request puts the index low byte first (0x01, 0x64)
  // behind the CANopen initiate-upload specifier 0x40, and the whole eight-byte reply comes back
  // in reply with its length.
  ASSERT_EQ(HALVEX_SDOReadData(0, 9, 0x6401, 2, &length, reply), 0);
  EXPECT_EQ(length, 8);
  EXPECT_EQ(Bytes(reply, reply + 8), response);
  ASSERT_EQ(fake::frames().size(), 1u);
  EXPECT_EQ(fake::frames()[0].bytes, (Bytes{6, 9, 0x40, 0x01, 0x64, 0x02}));
  EXPECT_EQ(fake::frames()[0].length, 6u);
}

// One sequence of replies to a read of 0x1018 subindex 1, with the return code and the reply the
// call must end up holding.
struct UploadCase {
  const char *name;
  std::vector<Bytes> replies;  // offered in this order
  int32_t expected;
  Bytes accepted;  // empty when nothing is accepted
};

class UploadRuleTest : public SdoTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(UploadRuleTest, AcceptsOnlyMatchingReplies) {
  const UploadCase &c = GetParam();
  std::vector<fake::Reply> replies;
  for (const Bytes &r : c.replies)
    replies.push_back({r});
  fake::scriptReplies(replies);
  // Taken together, the cases show how replies are accepted. A one-byte reply is a status and
  // becomes the result. Two or three bytes are dropped. Four bytes count only when bytes 1 to 3
  // repeat 0x18 0x10 0x01. Five or more bytes are accepted whatever they hold, with result zero.
  EXPECT_EQ(HALVEX_SDOReadData(0, 9, 0x1018, 1, &length, reply), c.expected);
  if (c.accepted.empty()) {
    // Nothing accepted means the length output keeps its sentinel.
    EXPECT_EQ(length, 0xAAAA);
  } else {
    ASSERT_EQ(length, c.accepted.size());
    EXPECT_EQ(Bytes(reply, reply + length), c.accepted);
  }
}

// The last lambda turns each case's name field into the test name.
INSTANTIATE_TEST_SUITE_P(
    Replies, UploadRuleTest,
    ::testing::Values(UploadCase{"FourBytesOtherIndexDroppedFiveAccepted",
                                 {{0x43, 0x00, 0x10, 0x01}, {0x01, 0x02, 0x03, 0x04, 0x05}},
                                 0,
                                 {0x01, 0x02, 0x03, 0x04, 0x05}},
                      UploadCase{
                          "FourBytesOtherSubIndexDropped", {{0x43, 0x18, 0x10, 0x02}}, 121, {}},
                      UploadCase{"FourBytesRepeatingIndexAccepted",
                                 {{0x43, 0x18, 0x10, 0x01}},
                                 0,
                                 {0x43, 0x18, 0x10, 0x01}},
                      UploadCase{"ShortRepliesDroppedStatusTaken",
                                 {{}, {0x18, 0x10}, {0x43, 0x18, 0x10}, {0x12}},
                                 0x12,
                                 {0x12}},
                      UploadCase{"StatusZeroReturnsZero", {{0x00}}, 0, {0x00}},
                      UploadCase{"SlaveAbortIsAResponse",
                                 {{0x80, 0x18, 0x10, 0x01, 0x00, 0x00, 0x02, 0x06}},
                                 0,
                                 {0x80, 0x18, 0x10, 0x01, 0x00, 0x00, 0x02, 0x06}},
                      UploadCase{"SegmentedTextFromByteZero",
                                 {{'H', 'V', 'X', '-', '4', '0', '1', ' ', 'I', 'O'}},
                                 0,
                                 {'H', 'V', 'X', '-', '4', '0', '1', ' ', 'I', 'O'}}),
    [](const auto &info) { return std::string(info.param.name); });

struct DownloadCase {
  uint16_t length;
  uint8_t specifier;
};

class DownloadSpecifierTest : public SdoTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadSpecifierTest, PicksSpecifierAndFrameLengthFromTheDataLength) {
  const DownloadCase &c = GetParam();
  Bytes data(c.length);
  // Byte i is i * 7 cut to eight bits, so neighbouring bytes differ and a shifted or truncated
  // copy would show.
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = uint8_t(i * 7);
  fake::scriptReplies({{{0x60, 0x00, 0x20, 0x03, 0, 0, 0, 0}}});
  ASSERT_EQ(HALVEX_SDOWriteData(0, 4, 0x2000, 3, c.length, data.data(), &length, reply), 0);
  EXPECT_EQ(length, 8);
  const auto frames = fake::frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].length, 6u + c.length);
  // The specifier follows CANopen expedited download: 0x23 with the count of unused bytes in bits
  // 2 and 3. So three bytes give 0x23 | (1 << 2) = 0x27. Five bytes and more use 0x21, and the
  // frame is always 6 + length bytes, 1000 for 994.
  Bytes expected{7, 4, c.specifier, 0x00, 0x20, 3};
  expected.insert(expected.end(), data.begin(), data.end());
  EXPECT_EQ(frames[0].bytes, expected);
}

// 994 is the longest length here that is sent; 995 is refused further down.
INSTANTIATE_TEST_SUITE_P(Lengths, DownloadSpecifierTest,
                         ::testing::Values(DownloadCase{1, 0x2F}, DownloadCase{2, 0x2B},
                                           DownloadCase{3, 0x27}, DownloadCase{4, 0x23},
                                           DownloadCase{5, 0x21}, DownloadCase{994, 0x21}));

TEST_F(SdoTest, DownloadOfNothingReturns103AfterTheFlushWithoutSending) {
  const uint8_t data[1] = {0};
  EXPECT_EQ(HALVEX_SDOWriteData(0, 4, 0x2000, 0, 0, data, &length, reply),
            HALVEX_ERR_SDO_EMPTY_WRITE);
  // The refusal comes after one receive call but before any frame goes out.
  EXPECT_TRUE(fake::frames().empty());
  EXPECT_EQ(fake::receiveCalls(), 1u);
}

TEST_F(SdoTest, DownloadLongerThanAFrameIsRefusedWithoutSending) {
  const Bytes data(995, 0x55);
  EXPECT_EQ(HALVEX_SDOWriteData(0, 4, 0x2000, 0, 995, data.data(), &length, reply),
            HALVEX_ERR_TOO_LONG);
  // 0xFFFF is refused as well, so a length near the 16-bit limit is never sent.
  EXPECT_EQ(HALVEX_SDOWriteData(0, 4, 0x2000, 0, 0xFFFF, data.data(), &length, reply),
            HALVEX_ERR_TOO_LONG);
  EXPECT_TRUE(fake::frames().empty());
}

TEST_F(SdoTest, DownloadResultFollowsTheReplyLength) {
  const uint8_t data[2] = {1, 2};
  fake::scriptReplies({{{0x27}}});
  // A one-byte reply is a status and becomes the result; 0x27 here is only a status value.
  EXPECT_EQ(HALVEX_SDOWriteData(0, 4, 0x2000, 0, 2, data, &length, reply), 0x27);
  EXPECT_EQ(length, 1);
  fake::scriptReplies({{{0x80, 0x00, 0x20, 0x00, 0x00, 0x00, 0x01, 0x06}}});
  // A slave's abort is still a response: the result is zero and the abort is copied out for the
  // caller to inspect.
  EXPECT_EQ(HALVEX_SDOWriteData(0, 4, 0x2000, 0, 2, data, &length, reply), 0);
  EXPECT_EQ(reply[0], 0x80);
  EXPECT_EQ(length, 8);
  // An empty reply carries no response to inspect.
  length = 0xAAAA;
  fake::scriptReplies({{{}}});
  EXPECT_EQ(HALVEX_SDOWriteData(0, 4, 0x2000, 0, 2, data, &length, reply), HALVEX_ERR_BAD_REPLY);
  EXPECT_EQ(length, 0xAAAA);
}

TEST_F(SdoTest, AbortSendsGeneralErrorAndReturnsTheStatus) {
  // The two-byte reply is passed over, and the status 4 of the one-byte reply is returned.
  fake::scriptReplies({{{0x00, 0x01}}, {{0x04}}});
  EXPECT_EQ(HALVEX_SDOAbortTransmit(0, 0x22, 0x1234, 0x56), 4);
  // After specifier 0x80 come node 0x22, index 0x1234 low byte first and subindex 0x56, then abort
  // code 0x08000000 little-endian.
  EXPECT_EQ(lastFrame(), (Bytes{7, 0x22, 0x80, 0x34, 0x12, 0x56, 0x00, 0x00, 0x00, 0x08}));
  EXPECT_EQ(fake::frames().back().length, 10u);
}

TEST_F(SdoTest, NothingIsSentBeforeTheMasterIsStarted) {
  ASSERT_EQ(HALVEX_ShutdownMaster(0), 0);
  // With the master stopped and the log cleared, the final check shows whether any refused call
  // touched the fake at all.
  fake::clearLog();
  const uint8_t data[1] = {1};
  EXPECT_EQ(HALVEX_SDOReadData(0, 4, 0x1000, 0, &length, reply), HALVEX_ERR_MASTER_NOT_STARTED);
  EXPECT_EQ(HALVEX_SDOWriteData(0, 4, 0x1000, 0, 1, data, &length, reply),
            HALVEX_ERR_MASTER_NOT_STARTED);
  EXPECT_EQ(HALVEX_SDOAbortTransmit(0, 4, 0x1000, 0), HALVEX_ERR_MASTER_NOT_STARTED);
  EXPECT_TRUE(fake::calls().empty());
}

}  // namespace
}  // namespace hvx::test
