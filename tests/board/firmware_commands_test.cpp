// The master firmware's commands against scripted slaves on an instant bus.
#include <algorithm>

#include "firmware_fixture.h"

namespace hvx::testing {
namespace {

using firmware::Status;

Bytes le16(std::uint16_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto &p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(FirmwareTest, FrameChecksComeBeforeAnyWork) {
  struct Case {
    Bytes frame;
    std::uint8_t status;
  };
  // Before the master is started only version, start and stop are served.
  EXPECT_EQ(status({2, 1, 0, 0, 0}), firmware::kMasterNotStarted);
  startMaster();
  const Case cases[] = {
      {{15}, firmware::kUnknownCommand},
      {{23}, firmware::kUnknownCommand},
      {{1}, firmware::kBadLength},
      {{3, 1, 0}, firmware::kBadLength},
      {{6, 1, 0x40, 0, 0x10}, firmware::kBadLength},
      {{7, 1, 0x2F, 0, 0x62, 1}, firmware::kBadLength},     // download without data
      {{9, 0x01, 0x02, 0, 2, 0xAA}, firmware::kBadLength},  // length says 2, one byte follows
      {{9, 0x01, 0x02, 0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9}, firmware::kBadLength},
      {{9, 0x01, 0x02, 1, 1, 0xAA}, firmware::kBadParameter},  // unknown mode
      {{1, 8}, firmware::kBadBitRate},
      {{4, 1, 0x03}, firmware::kBadParameter},
      {{3, 0}, firmware::kBadNode},
      {{3, 9}, firmware::kNodeNotAdded},
      {{19, 9}, firmware::kNodeNotAdded},
      {{20, 0x81, 0x01}, firmware::kPdoUnknown},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(status(c.frame), c.status) << "command " << int(c.frame[0]);
  }
}

TEST_F(FirmwareTest, CommandsBeyondTheQueueAreRefusedAtOnce) {
  MiniSlave &s = addSlave(2);
  s.silent = true;  // every upload waits for its time-out
  startMaster();
  loop_.runSync([&] {
    for (int i = 0; i < 70; ++i)
      firmware_->command({6, 2, 0x40, 0x00, 0x10, 0}, loop_.now());
  });
  // One runs, 64 wait, the last five are refused before anything else answers.
  for (int i = 0; i < 5; ++i) {
    auto r = host_->nextReply();
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, Bytes{firmware::kCommandQueueFull});
  }
}

TEST_F(FirmwareTest, VersionIsTwoBytesAndStartSetsBitRate) {
  auto v = exchange({0});
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, (Bytes{0x02, 0x01}));
  startMaster(3);
  EXPECT_EQ(onLoop([&] { return bus_->bitRate(); }), 125'000u);
  startMaster(7);
  EXPECT_EQ(onLoop([&] { return bus_->bitRate(); }), 1'000'000u);
}

TEST_F(FirmwareTest, AddNodeLearnsCobIdsAndStartsTheNode) {
  MiniSlave &s = addSlave(5);
  s.set32(0x1005, 0, 0x90);
  startMaster();
  EXPECT_EQ(status({2, 7, 0, 0, 0}), firmware::kNodeNoAnswer);  // nobody there
  addNode(5);
  EXPECT_TRUE(eventually([&] { return s.state == 0x05; }));

  auto info = exchange({19, 5});
  ASSERT_TRUE(info);
  // SYNC 0x90, EMCY 0x85, one receive PDO 0x205, one transmit PDO 0x185 (0x1801 is invalid).
  EXPECT_EQ(*info, (Bytes{0x90, 0x00, 0x85, 0x00, 1, 0, 0x05, 0x02, 1, 0, 0x85, 0x01}));

  auto list = exchange({21});
  ASSERT_TRUE(list);
  Bytes expected(16, 0);
  expected[0] = 1 << 5;
  EXPECT_EQ(*list, expected);

  auto map = exchange({20, 0x85, 0x01});
  ASSERT_TRUE(map);
  // Node, PDO number, one entry (0x6000 sub 1, 8 bits), one data byte.
  EXPECT_EQ(*map, (Bytes{5, 0, 1, 1, 0x08, 0x01, 0x00, 0x60, 0x00}));

  EXPECT_EQ(status({3, 5}), 0);
  auto empty = exchange({21});
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, Bytes(16, 0));
}

TEST_F(FirmwareTest, SdoUploadRepliesByValueSize) {
  MiniSlave &s = addSlave(2);
  startMaster();

  auto expedited = exchange({6, 2, 0x40, 0x00, 0x10, 0});
  ASSERT_TRUE(expedited);
  EXPECT_EQ(*expedited, (Bytes{0x43, 0x00, 0x10, 0x00, 0x91, 0x01, 0x0F, 0x00}));

  auto name = exchange({6, 2, 0x40, 0x08, 0x10, 0});
  ASSERT_TRUE(name);
  EXPECT_EQ(std::string(name->begin(), name->end()), "Mini slave for tests");

  auto missing = exchange({6, 2, 0x40, 0x34, 0x12, 7});
  ASSERT_TRUE(missing);
  EXPECT_EQ(*missing, (Bytes{0x80, 0x34, 0x12, 7, 0x00, 0x00, 0x02, 0x06}));

  onLoop([&] { return s.silent = true; });
  EXPECT_EQ(status({6, 2, 0x40, 0x00, 0x10, 0}), firmware::kSdoTimeout);
}

TEST_F(FirmwareTest, ShortSegmentedValueComesBackExpeditedStyle) {
  // A server may send even a short value segmented; the reply must still
  // repeat index and subindex so that it cannot be mistaken for other data.
  MiniSlave &s = addSlave(2);
  startMaster();
  loop_.runSync([&] {
    s.od[{0x2001, 0}] = {1, 2, 3};
    s.forceSegmented.insert({0x2001, 0});
    s.od[{0x2002, 0}] = {1, 2, 3, 4, 5};
  });
  auto three = exchange({6, 2, 0x40, 0x01, 0x20, 0});
  ASSERT_TRUE(three);
  EXPECT_EQ(*three, (Bytes{0x47, 0x01, 0x20, 0, 1, 2, 3, 0}));
  auto five = exchange({6, 2, 0x40, 0x02, 0x20, 0});
  ASSERT_TRUE(five);
  EXPECT_EQ(*five, (Bytes{1, 2, 3, 4, 5}));
}

TEST_F(FirmwareTest, SdoDownloadExpeditedSegmentedAndAbort) {
  MiniSlave &s = addSlave(3);
  s.readOnly.insert({0x1000, 0});
  startMaster();

  auto r = exchange({7, 3, 0x2F, 0x00, 0x62, 1, 0x5A});
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (Bytes{0x60, 0x00, 0x62, 1, 0, 0, 0, 0}));
  EXPECT_EQ(onLoop([&] { return s.od[{0x6200, 1}]; }), (Bytes{0x5A}));

  Bytes text{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A'};
  auto seg = exchange(cat({{7, 3, 0x21, 0x00, 0x20, 0}, text}));
  ASSERT_TRUE(seg);
  EXPECT_EQ((*seg)[0], 0x60);
  EXPECT_EQ(onLoop([&] { return s.od[{0x2000, 0}]; }), text);

  auto ro = exchange({7, 3, 0x23, 0x00, 0x10, 0, 1, 2, 3, 4});
  ASSERT_TRUE(ro);
  EXPECT_EQ(*ro, (Bytes{0x80, 0x00, 0x10, 0, 0x02, 0x00, 0x01, 0x06}));

  // The host's abort goes to the slave as an abort frame; the reply is a status.
  EXPECT_EQ(status({7, 3, 0x80, 0x00, 0x20, 0, 0x00, 0x00, 0x00, 0x08}), 0);
  ASSERT_TRUE(eventually([&] { return s.received.back().data[0] == 0x80; }));
  auto last = onLoop([&] { return s.received.back(); });
  EXPECT_EQ(last.id, 0x603u);
  EXPECT_EQ(last.data, (std::array<std::uint8_t, 8>{0x80, 0x00, 0x20, 0, 0, 0, 0, 0x08}));
}

TEST_F(FirmwareTest, NmtChangeAndStateQuery) {
  MiniSlave &s = addSlave(4);
  startMaster();
  addNode(4);
  EXPECT_EQ(status({4, 4, 0x80}), 0);
  EXPECT_TRUE(eventually([&] { return s.state == 0x7F; }));
  auto st = exchange({5, 4});
  ASSERT_TRUE(st);
  EXPECT_EQ(*st, (Bytes{4, 0x7F}));
  EXPECT_EQ(status({4, 4, 0x02}), 0);
  st = exchange({5, 4});
  ASSERT_TRUE(st);
  EXPECT_EQ((*st)[1], 0x04);
  onLoop([&] { return s.silent = true; });
  EXPECT_EQ(status({5, 4}), firmware::kNodeNoAnswer);
}

class PdoCommandTest : public FirmwareTest {
 protected:
  void SetUp() override {
    slave_ = &addSlave(1);
    startMaster();
    addNode(1);
    onLoop([&] {
      slave_->writes.clear();
      return 0;
    });
  }
  std::vector<std::pair<MiniSlave::Key, Bytes>> writes() {
    return onLoop([&] { return slave_->writes; });
  }
  static std::pair<MiniSlave::Key, Bytes> w32(std::uint16_t i, std::uint8_t s, std::uint32_t v) {
    return {{i, s},
            {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
             static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)}};
  }
  static std::pair<MiniSlave::Key, Bytes> w8(std::uint16_t i, std::uint8_t s, std::uint8_t v) {
    return {{i, s}, {v}};
  }
  // Data frames with `id` the slave saw (loop thread).
  std::size_t seen(std::uint16_t id) const {
    return static_cast<std::size_t>(
        std::count_if(slave_->received.begin(), slave_->received.end(),
                      [id](const can::CanFrame &f) { return f.id == id && !f.rtr; }));
  }
  // Guarding requests to node 1 the slave saw (loop thread).
  std::size_t guardRequests() const {
    return static_cast<std::size_t>(
        std::count_if(slave_->received.begin(), slave_->received.end(),
                      [](const can::CanFrame &f) { return f.rtr && f.id == 0x701; }));
  }
  // Starts a 10 ms cyclic SYNC on `clockId`, waits until the slave saw `ticks`
  // of them and returns what it received from the first one on. The
  // firmware's own schedule is the clock: whatever it would have sent in that
  // stretch is in there.
  std::vector<can::CanFrame> framesOverSyncTicks(std::uint16_t clockId, std::size_t ticks) {
    EXPECT_EQ(status(cat({{14}, le16(clockId), {0x64, 0, 0, 0}})), 0);
    EXPECT_TRUE(eventually([&] { return seen(clockId) >= ticks; }));
    return onLoop([&] {
      auto first = std::find_if(slave_->received.begin(), slave_->received.end(),
                                [clockId](const can::CanFrame &f) { return f.id == clockId; });
      return std::vector<can::CanFrame>(first, slave_->received.end());
    });
  }
  MiniSlave *slave_ = nullptr;
};

TEST_F(PdoCommandTest, InstallFindsAFreeSlotTheWayTheUtilityTriesThem) {
  // 0x1800 holds the valid PDO 0x181, 0x1801 is free, 0x1802 does not exist.
  EXPECT_EQ(status(cat({{11, 1}, le16(0x281), le16(0x1800)})), firmware::kPdoSlotInUse);
  EXPECT_EQ(status(cat({{11, 1}, le16(0x181), le16(0x1801)})), firmware::kCobIdInUse);
  EXPECT_EQ(status(cat({{11, 1}, le16(0x281), le16(0x1801)})), 0);
  // Nothing is mapped in 0x1A01: the PDO stays invalid until its first entry.
  EXPECT_EQ(writes(), (std::vector{w32(0x1801, 1, 0x80000281)}));
  EXPECT_EQ(status(cat({{11, 1}, le16(0x381), le16(0x1802)})), firmware::kSlaveAborted);
  EXPECT_EQ(status(cat({{11, 1}, le16(0x381), le16(0x2000)})), firmware::kBadParameter);

  auto info = exchange({19, 1});
  ASSERT_TRUE(info);
  EXPECT_EQ(*info, (Bytes{0x80, 0, 0x81, 0, 1, 0, 0x01, 0x02, 2, 0, 0x81, 0x01, 0x81, 0x02}));
}

TEST_F(PdoCommandTest, MappingChangeInvalidatesChangesAndValidates) {
  Bytes frame =
      cat({{10, 1}, le16(0x181), {1, 2}, {0x10, 0x01, 0x01, 0x64}});  // 0x6401 sub 1, 16 bit
  EXPECT_EQ(status(frame), 0);
  EXPECT_EQ(writes(),
            (std::vector{w32(0x1800, 1, 0x80000181), w8(0x1A00, 0, 0), w32(0x1A00, 1, 0x60000108),
                         w32(0x1A00, 2, 0x64010110), w8(0x1A00, 0, 2), w32(0x1800, 1, 0x181)}));
  auto map = exchange({20, 0x81, 0x01});
  ASSERT_TRUE(map);
  EXPECT_EQ(*map, (Bytes{1, 0, 2, 3, 0x08, 0x01, 0x00, 0x60, 0x10, 0x01, 0x01, 0x64, 0, 0, 0}));

  // Entry 4 of a two-entry mapping is neither a replacement nor an append.
  EXPECT_EQ(status(cat({{10, 1}, le16(0x181), {1, 4}, {8, 1, 0, 0x60}})), firmware::kBadEntry);
  EXPECT_EQ(status(cat({{10, 1}, le16(0x999), {1, 1}, {8, 1, 0, 0x60}})), firmware::kPdoUnknown);

  // Removing entry 1 moves entry 2 down.
  onLoop([&] {
    slave_->writes.clear();
    return 0;
  });
  EXPECT_EQ(status(cat({{12, 1}, le16(0x181), {1, 1}})), 0);
  EXPECT_EQ(writes(),
            (std::vector{w32(0x1800, 1, 0x80000181), w8(0x1A00, 0, 0), w32(0x1A00, 1, 0x64010110),
                         w8(0x1A00, 0, 1), w32(0x1800, 1, 0x181)}));
}

TEST_F(PdoCommandTest, RefusedMappingLeavesTheOldOneValid) {
  onLoop([&] { return slave_->aborts[{0x1A00, 2}] = 0x06040041; });  // not mappable
  Bytes frame = cat({{10, 1}, le16(0x181), {1, 2}, {0x08, 0x00, 0x00, 0x10}});
  EXPECT_EQ(status(frame), firmware::kSlaveAborted);
  EXPECT_EQ(onLoop([&] { return slave_->od[{0x1A00, 0}]; }), (Bytes{1}));
  EXPECT_EQ(onLoop([&] { return slave_->get32(0x1800, 1); }), 0x181u);
  auto map = exchange({20, 0x81, 0x01});
  ASSERT_TRUE(map);
  EXPECT_EQ((*map)[2], 1);
}

TEST_F(PdoCommandTest, TxTypeCobIdChangeAndRemoval) {
  EXPECT_EQ(status(cat({{16, 1}, le16(0x181), {1}})), 0);
  EXPECT_EQ(writes(),
            (std::vector{w32(0x1800, 1, 0x80000181), w8(0x1800, 2, 1), w32(0x1800, 1, 0x181)}));

  auto index = exchange(cat({{17, 1}, le16(0x181)}));
  ASSERT_TRUE(index);
  EXPECT_EQ(*index, le16(0x1800));

  EXPECT_EQ(status(cat({{18, 1}, le16(0x181), le16(0x201)})), firmware::kCobIdInUse);
  EXPECT_EQ(status(cat({{18, 1}, le16(0x181), le16(0x1C1)})), 0);
  EXPECT_EQ(onLoop([&] { return slave_->get32(0x1800, 1); }), 0x1C1u);
  EXPECT_EQ(status(cat({{17, 1}, le16(0x181)})), firmware::kPdoUnknown);

  EXPECT_EQ(status(cat({{12, 1}, le16(0x1C1), {1, 0}})), 0);
  EXPECT_EQ(onLoop([&] { return slave_->get32(0x1800, 1); }), 0x800001C1u);
  auto info = exchange({19, 1});
  ASSERT_TRUE(info);
  EXPECT_EQ((*info)[8], 0);  // no transmit PDO left
}

TEST_F(PdoCommandTest, CobIdRefusedWhenMadeValidPutsTheOldOneBack) {
  onLoop([&] { return slave_->refusedValues[{{0x1800, 1}, 0x1C1}] = 0x06090030; });
  EXPECT_EQ(status(cat({{18, 1}, le16(0x181), le16(0x1C1)})), firmware::kSlaveAborted);
  EXPECT_EQ(writes(), (std::vector{w32(0x1800, 1, 0x80000181), w32(0x1800, 1, 0x800001C1),
                                   w32(0x1800, 1, 0x80000181), w32(0x1800, 1, 0x181)}));
  auto index = exchange(cat({{17, 1}, le16(0x181)}));
  ASSERT_TRUE(index);
  EXPECT_EQ(*index, le16(0x1800));
}

TEST_F(PdoCommandTest, NodeIsLearntAgainAfterItsBootUp) {
  // The slave's PDOs change behind the master's back, then the node is reset.
  onLoop([&] {
    slave_->set32(0x1801, 1, 0x2C1);
    return 0;
  });
  EXPECT_EQ(status({4, 1, 0x81}), 0);
  const Bytes relearnt{0x80, 0, 0x81, 0, 1, 0, 0x01, 0x02, 2, 0, 0x81, 0x01, 0xC1, 0x02};
  std::optional<Bytes> info;
  for (int i = 0; i < 300 && info != relearnt; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    info = exchange({19, 1});
  }
  EXPECT_EQ(info, relearnt);
  EXPECT_EQ(host_->pendingReplies(), 0u);                  // the firmware's own work sends no reply
  EXPECT_EQ(onLoop([&] { return slave_->state; }), 0x7F);  // and does not start the node
}

TEST_F(PdoCommandTest, DynamicPdoWithEntryZeroTakesTheFirstFreeSlot) {
  EXPECT_EQ(status(cat({{10, 1}, le16(0x181), {1, 0}, {0, 0, 0, 0}})), 0);  // already there
  EXPECT_EQ(status(cat({{10, 1}, le16(0x2C1), {1, 0}, {0, 0, 0, 0}})), 0);
  EXPECT_EQ(onLoop([&] { return slave_->get32(0x1801, 1); }), 0x800002C1u);  // nothing mapped yet
  EXPECT_EQ(status(cat({{10, 1}, le16(0x3C1), {1, 0}, {0, 0, 0, 0}})), firmware::kNoFreePdo);
}

TEST_F(PdoCommandTest, ReceivedTpdosAndEmcysReachTheHost) {
  loop_.runSync([&] {
    slave_->sendFrame(can::makeFrame(0x181, {0x12, 0x34}));
    slave_->sendFrame(can::makeFrame(0x081, {0x10, 0x32, 0x01, 0, 0, 0, 0, 0}));
    slave_->sendFrame(can::makeFrame(0x182, {0xEE}));  // nobody's PDO: not delivered
  });
  auto sig = host_->waitSignals(2);
  ASSERT_EQ(sig.size(), 2u);
  EXPECT_EQ(sig[0].type, TERNOX_MSG_PDO_BLOCK1);
  ASSERT_EQ(sig[0].area.size(), 19u);
  EXPECT_EQ(Bytes(sig[0].area.begin(), sig[0].area.begin() + 5),
            (Bytes{0x81, 0x01, 2, 0x12, 0x34}));
  EXPECT_EQ(sig[1].type, TERNOX_MSG_EMCY);
  EXPECT_EQ(sig[1].area, (Bytes{1, 0x81, 0x00, 0x10, 0x32, 0x01, 0, 0, 0, 0, 0}));
}

TEST_F(PdoCommandTest, EmcyOfANodeNotAddedReachesTheHost) {
  loop_.runSync([&] {
    slave_->sendFrame(can::makeFrame(0x080, {0x01}));  // SYNC: not an emergency
    slave_->sendFrame(can::makeFrame(0x100, {0x02}));  // beyond node 127
    slave_->sendFrame(can::makeFrame(0x0FF, {0x00, 0xFF, 0x80, 1, 2, 3, 4, 5}));
  });
  auto sig = host_->waitSignals(1);
  ASSERT_EQ(sig.size(), 1u);
  EXPECT_EQ(sig[0].type, TERNOX_MSG_EMCY);
  EXPECT_EQ(sig[0].area, (Bytes{127, 0xFF, 0x00, 0x00, 0xFF, 0x80, 1, 2, 3, 4, 5}));
}

TEST_F(PdoCommandTest, EmcyIsHeardUnderTheCobIdTheHostWrote) {
  auto r = exchange({7, 1, 0x23, 0x14, 0x10, 0, 0xA1, 0x00, 0x00, 0x00});
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)[0], 0x60);
  loop_.runSync([&] {
    slave_->sendFrame(can::makeFrame(0x081, {0x10, 0x32, 0x01, 0, 0, 0, 0, 0}));  // old: not heard
    slave_->sendFrame(can::makeFrame(0x0A1, {0x00, 0x10, 0x01, 0, 0, 0, 0, 0}));
  });
  auto sig = host_->waitSignals(1);
  ASSERT_EQ(sig.size(), 1u);
  EXPECT_EQ(sig[0].area, (Bytes{1, 0xA1, 0x00, 0x00, 0x10, 0x01, 0, 0, 0, 0, 0}));
}

TEST_F(PdoCommandTest, PdoWriteSendsTheFrame) {
  EXPECT_EQ(status({9, 0x01, 0x02, 0, 2, 0xA5, 0x5A}), 0);
  ASSERT_TRUE(eventually([&] { return slave_->received.back().id == 0x201; }));
  auto last = onLoop([&] { return slave_->received.back(); });
  EXPECT_EQ(last.id, 0x201u);
  EXPECT_EQ(last.dlc, 2);
  EXPECT_EQ(last.data[0], 0xA5);
  EXPECT_EQ(status({9, 0x01, 0x02, 0, 0}), 0);  // an empty PDO is a valid frame
}

TEST_F(PdoCommandTest, RemoteRequestAnswerGoesToTheReplySlot) {
  EXPECT_EQ(status({8, 0x81, 0x01}), 0);
  auto sig = host_->waitSignals(1);
  ASSERT_EQ(sig.size(), 1u);
  EXPECT_EQ(sig[0].type, TERNOX_MSG_REMOTE_REPLY);
  EXPECT_EQ(Bytes(sig[0].area.begin(), sig[0].area.begin() + 5),
            (Bytes{0x81, 0x01, 2, 0x11, 0x22}));
  auto rtr = onLoop([&] {
    for (const auto &f : slave_->received) {
      if (f.rtr) return f;
    }
    return can::CanFrame{};
  });
  EXPECT_EQ(rtr.id, 0x181u);
  EXPECT_EQ(rtr.dlc, 1);  // the length of the PDO's mapping
  EXPECT_EQ(status({8, 0x99, 0x03}), firmware::kRemoteNoAnswer);
}

TEST_F(PdoCommandTest, CyclicSyncsAreListedAndStopped) {
  EXPECT_EQ(status(cat({{14}, le16(0x80), {0x64, 0, 0, 0}})), 0);     // 10 ms
  EXPECT_EQ(status(cat({{14}, le16(0x81), {0x10, 0x27, 0, 0}})), 0);  // 1 s
  auto list = exchange({22});
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, (Bytes{2, 0x80, 0, 0x81, 0, 0x64, 0, 0, 0, 0x10, 0x27, 0, 0}));
  EXPECT_TRUE(eventually([&] { return seen(0x80) >= 3; }));  // cyclic ones, not just the first
  EXPECT_EQ(status(cat({{14}, le16(0x80), {0, 0, 0, 0}})), 0);
  list = exchange({22});
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, (Bytes{1, 0x81, 0, 0x10, 0x27, 0, 0}));
  // Five more 10 ms periods on the firmware's clock, and no SYNC on 0x80 among them.
  for (const can::CanFrame &f : framesOverSyncTicks(0x82, 6))
    EXPECT_NE(f.id, 0x80u);

  for (std::uint16_t id = 0x83; id < 0x89; ++id) {
    EXPECT_EQ(status(cat({{14}, le16(id), {0x10, 0x27, 0, 0}})), 0);
  }
  EXPECT_EQ(status(cat({{14}, le16(0x90), {0x10, 0x27, 0, 0}})), firmware::kSyncListFull);
}

TEST_F(PdoCommandTest, GuardingFailureBecomesEmcy8130) {
  EXPECT_EQ(status(cat({{13, 1}, le16(10), {2}})), 0);
  EXPECT_EQ(onLoop([&] { return slave_->od[{0x100C, 0}]; }), le16(10));
  EXPECT_EQ(onLoop([&] { return slave_->od[{0x100D, 0}]; }), (Bytes{2}));
  onLoop([&] { return slave_->silent = true; });
  auto sig = host_->waitSignals(1);
  ASSERT_EQ(sig.size(), 1u);
  EXPECT_EQ(sig[0].type, TERNOX_MSG_EMCY);
  EXPECT_EQ(sig[0].area, (Bytes{1, 0x81, 0x00, 0x30, 0x81, 0x11, 0, 0, 0, 0, 0}));
  // Guard time 0 stops guarding: over several life times no request goes out,
  // and the slave falling silent again raises no failure. Answering first
  // clears the failure, so that a guard left running would report again.
  const std::size_t requests = onLoop([&] { return guardRequests(); });
  onLoop([&] { return slave_->silent = false; });
  ASSERT_TRUE(eventually([&] { return guardRequests() > requests; }));
  EXPECT_EQ(status(cat({{13, 1}, le16(0), {2}})), 0);
  onLoop([&] { return slave_->silent = true; });
  for (const can::CanFrame &f : framesOverSyncTicks(0x80, 6))
    EXPECT_FALSE(f.rtr && f.id == 0x701) << "guarding request after guarding stopped";
  EXPECT_EQ(host_->waitSignals(2, std::chrono::milliseconds(0)).size(), 1u);
}

// Setting guarding ends at the first of its writes the node refuses, and then
// guarding does not start; a life time factor of 0 is written as 1.
TEST_F(PdoCommandTest, GuardingEndsAtARefusedWriteWithoutGuarding) {
  for (const std::uint16_t refused : {0x100C, 0x100D}) {
    SCOPED_TRACE(refused);
    onLoop([&] { return slave_->readOnly.insert({refused, 0}).second; });
    EXPECT_EQ(status(cat({{13, 1}, le16(10), {2}})), firmware::kSlaveAborted);
    const auto written = writes();
    EXPECT_TRUE(std::none_of(written.begin(), written.end(), [](const auto &w) {
      return w.first == MiniSlave::Key{0x100D, 0};
    })) << "life time factor written after a refusal";
    for (const can::CanFrame &f : framesOverSyncTicks(0x80, 4))
      EXPECT_FALSE(f.rtr && f.id == 0x701) << "guarding request after a refused write";
    EXPECT_EQ(status(cat({{14}, {0x80, 0}, {0, 0, 0, 0}})), 0);  // SYNC off again
    onLoop([&] { return slave_->readOnly.erase({refused, 0}); });
  }
  EXPECT_EQ(status(cat({{13, 1}, le16(10), {0}})), 0);
  EXPECT_EQ(onLoop([&] { return slave_->od[{0x100D, 0}]; }), (Bytes{1}));
  EXPECT_TRUE(eventually([&] { return guardRequests() > 0; }));
}

}  // namespace
}  // namespace hvx::testing
