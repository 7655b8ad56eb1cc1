// The command codecs and dual-port records the library and the firmware share:
// for every command the bytes its request puts on the command channel (the
// layout the library has always sent and the firmware always read), that the
// firmware's decode of those bytes gives the same request back, and that
// frames of a length the fields do not fit are refused. The records: what the
// firmware writes is what the library reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "commands/records.h"
#include "commands/replies.h"
#include "commands/requests.h"
#include "firmware/message_delivery.h"

namespace hvx::commands {
namespace {

using Bytes = std::vector<std::uint8_t>;

template <class Request>
Bytes encoded(const Request &request) {
  std::size_t tail = 0;
  if constexpr (hasTail<Request>()) tail = request.data.size;
  Bytes out(frameLength<Request>() + tail);
  out.resize(encode(request, out.data()));
  return out;
}

template <class Request>
void expectCodec(const Request &request, const Bytes &wire) {
  SCOPED_TRACE(testing::Message() << "command " << int(Request::kCode));
  EXPECT_EQ(encoded(request), wire);
  const auto decoded = decode<Request>(wire);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(encoded(*decoded), wire);

  // Shorter than the fixed fields: never a request.
  const Bytes cut(wire.begin(), wire.begin() + static_cast<long>(frameLength<Request>()) - 1);
  EXPECT_FALSE(decode<Request>(cut).has_value());
  // A byte more: only a request with a tail takes it.
  Bytes longer = wire;
  longer.push_back(0xEE);
  EXPECT_EQ(decode<Request>(longer).has_value(), hasTail<Request>());
  // Another command's code.
  Bytes other = wire;
  other[0] = static_cast<std::uint8_t>(other[0] ^ 0x40);
  EXPECT_FALSE(decode<Request>(other).has_value());
}

TEST(CommandCodecs, EveryRequestHasTheLayoutBothSidesUse) {
  const std::uint8_t sdoData[5] = {0x11, 0x22, 0x33, 0x44, 0x55};
  const std::uint8_t pdoData[3] = {0xA1, 0xB2, 0xC3};
  expectCodec(FirmwareVersionRequest{}, {0});
  expectCodec(InitMasterRequest{.baudCode = 5}, {1, 5});
  expectCodec(AddNodeRequest{.node = 9}, {2, 9, 0, 0, 0});
  expectCodec(RemoveNodeRequest{.node = 9}, {3, 9});
  expectCodec(NmtChangeStateRequest{.node = 9, .command = 0x81}, {4, 9, 0x81});
  expectCodec(NmtGetStateRequest{.node = 127}, {5, 127});
  expectCodec(SdoUploadRequest{.node = 9, .command = 0x40, .index = 0x1018, .subIndex = 2},
              {6, 9, 0x40, 0x18, 0x10, 2});
  expectCodec(
      SdoDownloadRequest{
          .node = 9, .command = 0x21, .index = 0x2001, .subIndex = 0, .data = {sdoData, 5}},
      {7, 9, 0x21, 0x01, 0x20, 0, 0x11, 0x22, 0x33, 0x44, 0x55});
  expectCodec(PdoRemoteRequest{.cobId = 0x0281}, {8, 0x81, 0x02});
  expectCodec(PdoWriteRequest{.cobId = 0x0209, .mode = 1, .length = 3, .data = {pdoData, 3}},
              {9, 0x09, 0x02, 1, 3, 0xA1, 0xB2, 0xC3});
  expectCodec(
      DynamicPdoRequest{
          .node = 9, .cobId = 0x0189, .direction = 1, .entry = 2, .mapping = 0x60000108},
      {10, 9, 0x89, 0x01, 1, 2, 0x08, 0x01, 0x00, 0x60});
  expectCodec(InstallPdoRequest{.node = 9, .cobId = 0x0389, .commIndex = 0x1802},
              {11, 9, 0x89, 0x03, 0x02, 0x18});
  expectCodec(RemovePdoRequest{.node = 9, .cobId = 0x0389, .direction = 0, .entry = 3},
              {12, 9, 0x89, 0x03, 0, 3});
  expectCodec(NmtGuardingRequest{.node = 9, .guardTime = 0x01F4, .lifeTimeFactor = 3},
              {13, 9, 0xF4, 0x01, 3});
  expectCodec(SendSyncRequest{.cobId = 0x0080, .period = 0x00030D40},
              {14, 0x80, 0x00, 0x40, 0x0D, 0x03, 0x00});
  expectCodec(PdoTxTypeRequest{.node = 9, .cobId = 0x0189, .transmissionType = 0xFE},
              {16, 9, 0x89, 0x01, 0xFE});
  expectCodec(PdoCommIndexRequest{.node = 9, .cobId = 0x0189}, {17, 9, 0x89, 0x01});
  expectCodec(ChangePdoCobIdRequest{.node = 9, .oldCobId = 0x0189, .newCobId = 0x0391},
              {18, 9, 0x89, 0x01, 0x91, 0x03});
  expectCodec(CobIdInfoRequest{.node = 9}, {19, 9});
  expectCodec(PdoMappingInfoRequest{.cobId = 0x0189}, {20, 0x89, 0x01});
  expectCodec(NodeListRequest{}, {21});
  expectCodec(SyncListRequest{}, {22});
  expectCodec(ShutdownMasterRequest{}, {30});
}

TEST(CommandCodecs, TailPointsIntoTheDecodedFrame) {
  const Bytes wire{7, 9, 0x80, 0x00, 0x10, 0, 0x00, 0x00, 0x00, 0x08};
  const auto request = decode<SdoDownloadRequest>(wire);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->data.data, wire.data() + 6);
  EXPECT_EQ(request->data.size, 4u);
  // Only the fixed fields: an empty tail, still a request (the handler
  // refuses it for want of data).
  const auto empty = decode<SdoDownloadRequest>(Bytes{7, 9, 0x21, 0x00, 0x10, 0});
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->data.size, 0u);
}

// Every prefix of a list reply shorter than the reply is refused: the counts
// in it would lead the reader past its end.
template <class Decode>
void expectTruncationsRefused(const Bytes &reply, Decode decode) {
  for (std::size_t n = 0; n < reply.size(); ++n)
    EXPECT_FALSE(decode(reply.data(), n).has_value()) << "length " << n;
}

TEST(CommandReplies, WhatTheFirmwareEncodesTheLibraryDecodes) {
  Bytes version;
  encodeVersion(0x0213, version);
  EXPECT_EQ(version, (Bytes{0x13, 0x02}));
  EXPECT_EQ(decodeVersion(version.data(), version.size()), 0x0213);
  expectTruncationsRefused(version, decodeVersion);
  version.push_back(0);
  EXPECT_FALSE(decodeVersion(version.data(), version.size()).has_value());

  Bytes state;
  encodeNmtState({.node = 9, .state = 0x7F}, state);
  EXPECT_EQ(state, (Bytes{9, 0x7F}));
  const auto nmt = decodeNmtState(state.data(), state.size());
  ASSERT_TRUE(nmt.has_value());
  EXPECT_EQ(nmt->node, 9);
  EXPECT_EQ(nmt->state, 0x7F);
  expectTruncationsRefused(state, decodeNmtState);

  struct Sync {
    std::uint16_t cobId;
    std::uint32_t period;
  };
  const std::vector<Sync> syncs{{0x0080, 0x000186A0}, {0x0081, 10}};
  Bytes list;
  encodeSyncList(syncs, list);
  EXPECT_EQ(list, (Bytes{2, 0x80, 0x00, 0x81, 0x00, 0xA0, 0x86, 0x01, 0x00, 10, 0, 0, 0}));
  const auto sync = decodeSyncList(list.data(), list.size());
  ASSERT_TRUE(sync.has_value());
  ASSERT_EQ(sync->count, 2);
  EXPECT_EQ(sync->cobId(1), 0x0081);
  EXPECT_EQ(sync->period(0), 0x000186A0u);
  expectTruncationsRefused(list, decodeSyncList);
  Bytes none;
  encodeSyncList(std::vector<Sync>{}, none);
  EXPECT_EQ(none, Bytes{0});
  EXPECT_TRUE(decodeSyncList(none.data(), none.size()).has_value());

  const std::uint16_t rx[1] = {0x0209};
  const std::uint16_t tx[2] = {0x0189, 0x0289};
  Bytes cobIds{0x80, 0x00, 0x89, 0x00};
  putCobIdList(cobIds, 1, [&](std::size_t i) { return rx[i]; });
  putCobIdList(cobIds, 2, [&](std::size_t i) { return tx[i]; });
  EXPECT_EQ(cobIds, (Bytes{0x80, 0, 0x89, 0, 1, 0, 0x09, 0x02, 2, 0, 0x89, 0x01, 0x89, 0x02}));
  const auto info = decodeCobIdInfo(cobIds.data(), cobIds.size());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->syncCobId, 0x0080);
  EXPECT_EQ(info->emcyCobId, 0x0089);
  ASSERT_EQ(info->rxCount, 1);
  EXPECT_EQ(info->rxCobId(0), 0x0209);
  ASSERT_EQ(info->txCount, 2);
  EXPECT_EQ(info->txCobId(1), 0x0289);
  expectTruncationsRefused(cobIds, decodeCobIdInfo);

  // Node 9, PDO 1, one entry, two data bytes.
  const Bytes mapping{9, 1, 1, 2, 0x08, 0x01, 0x00, 0x60, 0xAA, 0x55};
  EXPECT_EQ(mappingInfoSize(1, 2), mapping.size());
  const auto pdo = decodeMappingInfo(mapping.data(), mapping.size());
  ASSERT_TRUE(pdo.has_value());
  EXPECT_EQ(pdo->node, 9);
  EXPECT_EQ(pdo->pdoNumber, 1);
  ASSERT_EQ(pdo->entryCount, 1);
  EXPECT_EQ(pdo->entry(0), 0x60000108u);
  ASSERT_EQ(pdo->dataLength, 2);
  EXPECT_EQ(pdo->data[1], 0x55);
  expectTruncationsRefused(mapping, decodeMappingInfo);
}

TEST(DualPortRecords, WhatTheFirmwareWritesTheLibraryReads) {
  const std::uint8_t data[8] = {0xAA, 0xBB, 3, 4, 5, 6, 7, 8};
  const std::uint64_t stamp = 0x0102030405060708u;
  for (std::uint8_t length : {0, 2, 8}) {
    SCOPED_TRACE(int(length));
    const firmware::PdoRecord bytes = firmware::makePdoRecord(0x0181, length, data, stamp);
    const auto record = records::readPdoRecord(bytes.data());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->cobId, 0x0181);
    ASSERT_EQ(record->length, length);
    EXPECT_TRUE(std::equal(data, data + length, record->data.begin()));
    EXPECT_EQ(record->timeStamp, stamp);
  }
  // The layout itself: the time stamp directly after the data, zeros after it.
  const firmware::PdoRecord two = firmware::makePdoRecord(0x0181, 2, data, stamp);
  EXPECT_EQ(Bytes(two.begin(), two.end()),
            (Bytes{0x81, 0x01, 2, 0xAA, 0xBB, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0}));
  // A CAN frame has at most 8 bytes: the firmware never writes more, and the
  // library refuses a record that claims more.
  EXPECT_EQ(firmware::makePdoRecord(0x0181, 12, data, stamp)[records::kPdoLengthAt], 8);
  firmware::PdoRecord bad = two;
  bad[records::kPdoLengthAt] = 9;
  EXPECT_FALSE(records::readPdoRecord(bad.data()).has_value());

  const std::uint8_t emcy[8] = {0x30, 0x81, 0x11, 0, 0, 0, 0, 0x5A};
  const firmware::EmcyRecord e = firmware::makeEmcyRecord(9, 0x0089, emcy);
  EXPECT_EQ(Bytes(e.begin(), e.end()), (Bytes{9, 0x89, 0x00, 0x30, 0x81, 0x11, 0, 0, 0, 0, 0x5A}));
  const records::EmcyRecord read = records::readEmcyRecord(e.data());
  EXPECT_EQ(read.node, 9);
  EXPECT_EQ(read.cobId, 0x0089);
  EXPECT_TRUE(std::equal(emcy, emcy + 8, read.data.begin()));
}

}  // namespace
}  // namespace hvx::commands
