// PDO parameters and mapping with the CiA 301 procedure, transmit PDOs by
// transmission type and receive PDOs applied to the outputs.
#include <gtest/gtest.h>

#include "slave_harness.h"

namespace hvx::devices::testing {
namespace {

// Packs a mapping entry: the object index in bits 31–16, the sub-index in 15–8 and the length in
// bits in 7–0. For example, map(0x6401, 4, 16) is 0x64010410.
std::uint32_t map(std::uint16_t index, std::uint8_t sub, std::uint8_t bits) {
  return static_cast<std::uint32_t>(index) << 16 | sub << 8 | bits;
}

// Keeps the frames with one identifier, in the order they were sent.
std::vector<CanFrame> withId(const std::vector<CanFrame> &frames, std::uint32_t id) {
  std::vector<CanFrame> out;
  for (const CanFrame &f : frames) {
    if (f.id == id) out.push_back(f);
  }
  return out;
}

struct LayoutCase {
  DeviceKind kind;
  // Counts of digital input groups, digital output groups, analogue inputs and analogue outputs.
  std::uint8_t di, dout, ai, ao;
  // Expected (communication index, COB-ID, mapping count).
  std::vector<std::tuple<std::uint16_t, std::uint32_t, std::uint32_t>> pdos;
};

class DefaultLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DefaultLayout, FollowsThePredefinedConnectionSet) {
  const LayoutCase &c = GetParam();
  SlaveConfig cfg;
  cfg.nodeId = 3;
  cfg.kind = c.kind;
  cfg.diGroups = c.di;
  cfg.doGroups = c.dout;
  cfg.aiChannels = c.ai;
  cfg.aoChannels = c.ao;
  SlaveHarness h(cfg);
  // Each mapping object sits 0x200 above its communication object (0x1800 to 0x1A00, 0x1400 to
  // 0x1600). Sub 1 of the communication object is the COB-ID, and sub 0 of the mapping object is
  // the entry count.
  for (const auto &[index, cobId, count] : c.pdos) {
    EXPECT_EQ(h.uploadU32(index, 1), cobId) << std::hex << index;
    EXPECT_EQ(h.uploadU32(static_cast<std::uint16_t>(index + 0x200), 0), count)
        << std::hex << index;
  }
  // Free slots for the master.
  for (std::uint16_t index : {0x1404, 0x1407, 0x1804, 0x1807}) {
    // Slots 5 and 8 of each direction read as invalid with identifier 0. A ninth receive slot does
    // not exist and is aborted with 0x06020000.
    EXPECT_EQ(h.uploadU32(index, 1), 0x80000000u) << std::hex << index;
  }
  EXPECT_EQ(h.upload(0x1408, 1).abortCode, 0x06020000u);
}

// Node 3 puts TPDO1 on 0x180 + 3 = 0x183 and RPDO1 on 0x200 + 3. The digital case maps two input
// groups and one output group. The analogue case puts four inputs in TPDO2, two in TPDO3 and three
// outputs in RPDO2, and leaves the digital PDOs invalid. The mixed case maps only eight of its
// nine input groups, spreads twelve inputs four per PDO, and leaves RPDO2 invalid because there
// are no analogue outputs.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DefaultLayout,
    ::testing::Values(LayoutCase{DeviceKind::kDigital,
                                 2,
                                 1,
                                 4,
                                 4,  // analogue counts ignored for a digital device
                                 {{0x1800, 0x183, 2},
                                  {0x1801, 0x80000283, 0},
                                  {0x1400, 0x203, 1},
                                  {0x1401, 0x80000303, 0}}},
                      LayoutCase{DeviceKind::kAnalog,
                                 2,
                                 2,
                                 6,
                                 3,
                                 {{0x1800, 0x80000183, 0},
                                  {0x1801, 0x283, 4},
                                  {0x1802, 0x383, 2},
                                  {0x1803, 0x80000483, 0},
                                  {0x1400, 0x80000203, 0},
                                  {0x1401, 0x303, 3},
                                  {0x1402, 0x80000403, 0}}},
                      LayoutCase{DeviceKind::kMixed,
                                 9,
                                 1,
                                 12,
                                 0,
                                 {{0x1800, 0x183, 8},
                                  {0x1801, 0x283, 4},
                                  {0x1802, 0x383, 4},
                                  {0x1803, 0x483, 4},
                                  {0x1400, 0x203, 1},
                                  {0x1401, 0x80000303, 0}}}));

// TPDO1 maps the digital input groups of 0x6000, TPDO2 the 16-bit analogue inputs of 0x6401, and
// RPDO2 the analogue outputs of 0x6411. The transmission type is 0xFF, and sub 0 reads 5 for a
// transmit and 2 for a receive communication object.
TEST(PdoMapping, DefaultMappingValues) {
  SlaveHarness h;
  EXPECT_EQ(h.uploadU32(0x1A00, 1), map(0x6000, 1, 8));
  EXPECT_EQ(h.uploadU32(0x1A00, 2), map(0x6000, 2, 8));
  EXPECT_EQ(h.uploadU32(0x1A01, 4), map(0x6401, 4, 16));
  EXPECT_EQ(h.uploadU32(0x1601, 1), map(0x6411, 1, 16));
  EXPECT_EQ(h.uploadU32(0x1800, 2), 0xFFu);
  EXPECT_EQ(h.uploadU32(0x1800, 0), 5u);
  EXPECT_EQ(h.uploadU32(0x1400, 0), 2u);
}

// Brings TPDO slot 5 (0x1804) to a state where its mapping may change.
struct Procedure : ::testing::Test {
  SlaveHarness h;
  void SetUp() override {
    // COB-ID 0x190 is parked with bit 31 set, and then the entry count is set to 0; the tests
    // below change the mapping only from this state.
    ASSERT_EQ(h.downloadU32(0x1804, 1, 0x80000190), 0u);
    ASSERT_EQ(h.downloadU8(0x1A04, 0, 0), 0u);
  }
};

TEST_F(Procedure, InvalidateChangeValidate) {
  ASSERT_EQ(h.downloadU32(0x1A04, 1, map(0x6401, 2, 16)), 0u);
  ASSERT_EQ(h.downloadU32(0x1A04, 2, map(0x6000, 1, 8)), 0u);
  ASSERT_EQ(h.downloadU8(0x1A04, 0, 2), 0u);
  // The order is: entries, then count, then the COB-ID without bit 31 to make the PDO valid.
  ASSERT_EQ(h.downloadU32(0x1804, 1, 0x190), 0u);
  // Validated: mapping and identifier are now fixed.
  EXPECT_EQ(h.downloadU32(0x1A04, 1, map(0x6000, 2, 8)), 0x08000022u);
  EXPECT_EQ(h.downloadU8(0x1A04, 0, 0), 0x08000022u);
  EXPECT_EQ(h.downloadU32(0x1804, 1, 0x191), 0x06090030u);
  EXPECT_EQ(h.downloadU32(0x1804, 1, 0x190), 0u);  // rewriting the same value is fine

  h.slave.setAnalogInput(2, 0x1234);
  h.slave.setDigitalInput(1, 0x77);
  const auto out = withId(h.nmt(0x01), 0x190);
  ASSERT_EQ(out.size(), 1u);
  // The entries set the payload layout in order: analogue input 2 low byte first (0x34, 0x12),
  // then digital group 1 (0x77), three bytes in all.
  EXPECT_EQ(out[0], makeFrame(0x190, {0x34, 0x12, 0x77}));
}

// Once sub 0 is non-zero, entry writes are refused with 0x08000022, even for a sub-index not in
// use.
TEST_F(Procedure, EntriesOnlyWhileMappingDisabled) {
  ASSERT_EQ(h.downloadU32(0x1A04, 1, map(0x6000, 1, 8)), 0u);
  ASSERT_EQ(h.downloadU8(0x1A04, 0, 1), 0u);
  EXPECT_EQ(h.downloadU32(0x1A04, 2, map(0x6000, 2, 8)), 0x08000022u);
}

struct MappingCase {
  const char *what;
  std::uint16_t mappingIndex;  // 0x1A04 (transmit) or 0x1604 (receive)
  std::vector<std::uint32_t> entries;
  std::uint32_t entryCode;  // abort code of the first refused entry write, 0 none
  // Abort code of writing sub0 = entries.size(); a refused entry stays empty,
  // which makes the count unmappable.
  std::uint32_t countCode;
};

class MappingChecks : public ::testing::TestWithParam<MappingCase> {};

TEST_P(MappingChecks, RefuseWithTheRightCode) {
  const MappingCase &c = GetParam();
  SlaveHarness h;
  // The communication object lies 0x200 below the mapping object. It is made invalid and the count
  // set to 0 so that the entries may be written.
  const auto comm = static_cast<std::uint16_t>(c.mappingIndex - 0x200);
  ASSERT_EQ(h.downloadU32(comm, 1, 0x80000000u), 0u);
  ASSERT_EQ(h.downloadU8(c.mappingIndex, 0, 0), 0u);
  std::uint32_t entryCode = 0;
  for (std::size_t i = 0; i < c.entries.size(); ++i) {
    std::uint32_t code =
        h.downloadU32(c.mappingIndex, static_cast<std::uint8_t>(i + 1), c.entries[i]);
    // Only the first refusal is kept, to compare with entryCode.
    if (code != 0 && entryCode == 0) entryCode = code;
  }
  EXPECT_EQ(entryCode, c.entryCode) << c.what << std::hex << " 0x" << entryCode;
  EXPECT_EQ(h.downloadU8(c.mappingIndex, 0, static_cast<std::uint8_t>(c.entries.size())),
            c.countCode)
      << c.what;
}

// Four 16-bit inputs plus one 8-bit group make 72 bits, more than the 64 of a frame, so each entry
// is taken but the count is refused with 0x06040042. Three 16-bit inputs plus two 8-bit groups
// make exactly 64 and pass. A refused or zero entry leaves a gap, so the count write gets
// 0x06040041 even where the entry got a different code.
INSTANTIATE_TEST_SUITE_P(
    Cases, MappingChecks,
    ::testing::Values(
        MappingCase{"inputs into a TPDO",
                    0x1A04,
                    {map(0x6000, 1, 8), map(0x6000, 2, 8), map(0x6401, 1, 16)},
                    0,
                    0},
        MappingCase{"outputs into an RPDO", 0x1604, {map(0x6200, 2, 8), map(0x6411, 4, 16)}, 0, 0},
        MappingCase{"output into a TPDO", 0x1A04, {map(0x6200, 1, 8)}, 0x06040041, 0x06040041},
        MappingCase{"input into an RPDO", 0x1604, {map(0x6401, 1, 16)}, 0x06040041, 0x06040041},
        MappingCase{"communication object", 0x1A04, {map(0x1000, 0, 32)}, 0x06040041, 0x06040041},
        MappingCase{"count sub-index of an I/O object",
                    0x1A04,
                    {map(0x6000, 0, 8)},
                    0x06040041,
                    0x06040041},
        MappingCase{"wrong bit length", 0x1A04, {map(0x6401, 1, 8)}, 0x06040041, 0x06040041},
        MappingCase{"missing object", 0x1A04, {map(0x6100, 1, 8)}, 0x06020000, 0x06040041},
        MappingCase{"missing channel", 0x1A04, {map(0x6401, 5, 16)}, 0x06090011, 0x06040041},
        MappingCase{"72 bits",
                    0x1A04,
                    {map(0x6401, 1, 16), map(0x6401, 2, 16), map(0x6401, 3, 16), map(0x6401, 4, 16),
                     map(0x6000, 1, 8)},
                    0,
                    0x06040042},
        MappingCase{"exactly 64 bits",
                    0x1A04,
                    {map(0x6401, 1, 16), map(0x6401, 2, 16), map(0x6401, 3, 16), map(0x6000, 1, 8),
                     map(0x6000, 2, 8)},
                    0,
                    0},
        MappingCase{"count with an empty entry", 0x1A04, {map(0x6000, 1, 8), 0}, 0, 0x06040041}),
    [](const ::testing::TestParamInfo<MappingCase> &info) {
      // Test names may hold only letters, digits and underscores, so the index is used instead of
      // the text in what.
      return "case" + std::to_string(info.index);
    });

// A count of 9 is more than the eight entries allowed, so it is refused as out of range.
TEST(PdoMapping, CountAboveEightIsOutOfRange) {
  SlaveHarness h;
  ASSERT_EQ(h.downloadU32(0x1800, 1, 0x80000185), 0u);
  ASSERT_EQ(h.downloadU8(0x1A00, 0, 0), 0u);
  EXPECT_EQ(h.downloadU8(0x1A00, 0, 9), 0x06090030u);
}

// TPDO1 moves from 0x185 to 0x222 in three steps: it goes invalid, its identifier changes while
// invalid, and then it is made valid.
TEST(PdoCobId, ChangesThroughInvalidState) {
  SlaveHarness h;
  EXPECT_EQ(h.downloadU32(0x1800, 1, 0x80000185), 0u);
  EXPECT_EQ(h.downloadU32(0x1800, 1, 0x80000222), 0u);
  EXPECT_EQ(h.downloadU32(0x1800, 1, 0x222), 0u);
  EXPECT_EQ(h.uploadU32(0x1800, 1), 0x222u);
  // Valid with identifier 0, a 29-bit id or bits above the 11-bit range: refused.
  ASSERT_EQ(h.downloadU32(0x1804, 1, 0x80000000), 0u);
  EXPECT_EQ(h.downloadU32(0x1804, 1, 0x00000000), 0x06090030u);
  // Bit 29 is refused even when bit 31 is also set.
  EXPECT_EQ(h.downloadU32(0x1804, 1, 0xA0000190), 0x06090030u);
  EXPECT_EQ(h.downloadU32(0x1804, 1, 0x00000800), 0x06090030u);
  // The identifier of another valid PDO of the same direction: incompatible.
  EXPECT_EQ(h.downloadU32(0x1804, 1, 0x00000285), 0x06040043u);
  EXPECT_EQ(h.downloadU32(0x1804, 1, 0x00000205), 0u);  // an RPDO's id is fine
  ASSERT_EQ(h.downloadU32(0x1404, 1, 0x80000000), 0u);
  // Receive PDOs get the same check: 0x305 is the valid identifier of RPDO2.
  EXPECT_EQ(h.downloadU32(0x1404, 1, 0x00000305), 0x06040043u);
}

// Identifiers kept for NMT, SDO and error control are refused for a valid PDO
// at both ends of each range; the free identifiers next to them are taken.
TEST(PdoCobId, RestrictedIdentifiersRefused) {
  // The refused ranges are 0x001–0x07F, 0x101–0x180, 0x581–0x5FF, 0x601–0x67F, 0x6E0–0x6FF and
  // 0x701–0x7FF, each tested at both ends. The allowed values are the neighbours just outside
  // them.
  const std::uint32_t restricted[] = {0x001, 0x07F, 0x101, 0x180, 0x581, 0x5FF,
                                      0x601, 0x67F, 0x6E0, 0x6FF, 0x701, 0x7FF};
  const std::uint32_t allowed[] = {0x080, 0x100, 0x181, 0x580, 0x600, 0x680, 0x6DF, 0x700};
  // Both a transmit slot and a receive slot are tested, each with a fresh harness.
  for (std::uint16_t comm : {std::uint16_t{0x1804}, std::uint16_t{0x1404}}) {
    SlaveHarness h;
    for (std::uint32_t id : restricted) {
      // Parked while invalid, refused when made valid.
      EXPECT_EQ(h.downloadU32(comm, 1, 0x80000000u | id), 0u) << std::hex << id;
      EXPECT_EQ(h.downloadU32(comm, 1, id), 0x06090030u) << std::hex << comm << " " << id;
    }
    for (std::uint32_t id : allowed) {
      ASSERT_EQ(h.downloadU32(comm, 1, 0x80000000u | id), 0u) << std::hex << id;
      EXPECT_EQ(h.downloadU32(comm, 1, id), 0u) << std::hex << comm << " " << id;
      // The slot is made invalid again, because changing one valid identifier to another would be
      // refused and would break the next pass.
      ASSERT_EQ(h.downloadU32(comm, 1, 0x80000000u | id), 0u);
    }
  }
}

// While the EMCY identifier is invalid, writing 0x2000 gives only the SDO response. Once 0x95 is
// valid, the same write brings the EMCY on 0x95 first.
TEST(PdoCobId, EmcyIdChangesThroughInvalidState) {
  SlaveHarness h;
  h.nmt(0x01);
  ASSERT_EQ(h.downloadU32(0x1014, 0, 0x80000095), 0u);
  EXPECT_TRUE(h.send(makeFrame(0x605, {0x2B, 0x00, 0x20, 0x00, 0x00, 0x10, 0, 0})).size() == 1);
  ASSERT_EQ(h.downloadU32(0x1014, 0, 0x00000095), 0u);
  const auto out = h.send(makeFrame(0x605, {0x2B, 0x00, 0x20, 0x00, 0x00, 0x10, 0, 0}));
  ASSERT_EQ(out.size(), 2u);  // the EMCY on the new identifier, then the SDO response
  EXPECT_EQ(out[0].id, 0x95u);
}

// Every TPDO starts event-driven (0xFF); setType writes sub 2, the transmission type, of a
// communication object.
class TpdoFixture : public ::testing::Test {
 protected:
  TpdoFixture() : h(config()) {}
  static SlaveConfig config() {
    SlaveConfig c = SlaveHarness::defaultConfig();
    c.tpdoTxType = 0xFF;
    return c;
  }
  void setType(std::uint16_t comm, std::uint8_t type) {
    ASSERT_EQ(h.downloadU8(comm, 2, type), 0u);
  }
  SlaveHarness h;
};

TEST_F(TpdoFixture, NotSentOutsideOperational) {
  h.slave.setDigitalInput(1, 1);
  // In pre-operational, neither a remote request nor a SYNC brings a TPDO.
  EXPECT_TRUE(h.send(makeRemoteFrame(0x185)).empty());
  EXPECT_TRUE(h.sync().empty());
  auto out = h.nmt(0x01);  // event-driven PDOs go out on entering operational
  EXPECT_EQ(withId(out, 0x185).size(), 1u);
  EXPECT_EQ(withId(out, 0x285).size(), 1u);
  h.nmt(0x02);
  h.slave.setDigitalInput(1, 2);
  // In stopped, an input change sends nothing.
  EXPECT_TRUE(h.advance(1'000'000).empty());
}

// Type 3 sends on every third SYNC (the 3rd and 6th of seven), and type 1 sends on each.
TEST_F(TpdoFixture, SyncEveryNth) {
  setType(0x1800, 3);
  setType(0x1801, 1);
  h.nmt(0x01);
  std::vector<int> tpdo1, tpdo2;
  for (int i = 1; i <= 7; ++i) {
    const auto out = h.sync();
    if (!withId(out, 0x185).empty()) tpdo1.push_back(i);
    if (!withId(out, 0x285).empty()) tpdo2.push_back(i);
  }
  EXPECT_EQ(tpdo1, (std::vector<int>{3, 6}));
  EXPECT_EQ(tpdo2, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(TpdoFixture, SyncFollowsTheSyncCobId) {
  setType(0x1800, 1);
  ASSERT_EQ(h.downloadU32(0x1005, 0, 0x81), 0u);
  h.nmt(0x01);
  // With 0x1005 set to 0x81, the harness's sync() no longer triggers TPDO1, but a frame on 0x81
  // does.
  EXPECT_TRUE(withId(h.sync(), 0x185).empty());
  EXPECT_EQ(withId(h.send(makeFrame(0x81, {})), 0x185).size(), 1u);
}

// Type 0 sends at a SYNC only if the data changed since its last transmission. A change of group 2
// to 0x80 is held until the next SYNC, which then sends {0x00, 0x80}.
TEST_F(TpdoFixture, AcyclicSyncOnlyAfterChange) {
  setType(0x1800, 0);
  h.nmt(0x01);
  EXPECT_EQ(withId(h.sync(), 0x185).size(), 1u);  // first SYNC: never sent yet
  EXPECT_TRUE(withId(h.sync(), 0x185).empty());
  h.slave.setDigitalInput(2, 0x80);
  EXPECT_TRUE(withId(h.advance(10'000), 0x185).empty());  // waits for the SYNC
  auto out = withId(h.sync(), 0x185);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], makeFrame(0x185, {0x00, 0x80}));
}

TEST_F(TpdoFixture, RemoteRequestAnsweredForEveryType) {
  // 0xFD sends only on remote request and type 5 is synchronous, yet both answer a remote request.
  setType(0x1800, 0xFD);
  setType(0x1801, 5);
  h.nmt(0x01);
  h.slave.setDigitalInput(1, 0x11);
  h.slave.setAnalogInput(3, 0xBEEF);
  auto out = h.send(makeRemoteFrame(0x185, 2));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], makeFrame(0x185, {0x11, 0x00}));
  out = h.send(makeRemoteFrame(0x285, 8));
  ASSERT_EQ(out.size(), 1u);
  // TPDO2 maps four 16-bit inputs, so input 3 fills bytes 4 and 5 with 0xBEEF, low byte first.
  EXPECT_EQ(out[0], makeFrame(0x285, {0, 0, 0, 0, 0xEF, 0xBE, 0, 0}));
  // The no-RTR bit is honoured.
  ASSERT_EQ(h.downloadU32(0x1800, 1, 0x80000185), 0u);
  // Bit 30 is set by way of the invalid state, and after that the remote request goes unanswered.
  ASSERT_EQ(h.downloadU32(0x1800, 1, 0x40000185), 0u);
  EXPECT_TRUE(h.send(makeRemoteFrame(0x185, 2)).empty());
}

// Timeline: the change at 0 ms goes out, and the change at 2 ms is held. It is still held at 9 ms,
// and by 11 ms the 10 ms inhibit has passed, so the latest value, 2, is sent.
TEST_F(TpdoFixture, EventDrivenOnChangeWithInhibit) {
  ASSERT_EQ(h.downloadU32(0x1800, 1, 0x80000185), 0u);
  ASSERT_EQ(h.download(0x1800, 3, {0x64, 0x00}).abortCode, 0u);  // 100 x 100 us = 10 ms
  ASSERT_EQ(h.downloadU32(0x1800, 1, 0x185), 0u);
  h.nmt(0x01);
  EXPECT_TRUE(withId(h.advance(50'000), 0x185).empty());  // no change, no timer
  std::size_t mark = h.link.frames.size();
  h.slave.setDigitalInput(1, 1);  // a change goes out at once
  EXPECT_EQ(withId(h.since(mark), 0x185).size(), 1u);
  h.advance(2'000);
  mark = h.link.frames.size();
  h.slave.setDigitalInput(1, 2);  // within the inhibit time: held back
  EXPECT_TRUE(withId(h.since(mark), 0x185).empty());
  EXPECT_TRUE(withId(h.advance(7'000), 0x185).empty());
  auto out = withId(h.advance(2'000), 0x185);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].data[0], 2);
}

// An event timer of 100 ms on TPDO2, with the inputs unchanged, gives ten frames in one second.
TEST_F(TpdoFixture, EventTimerRepeatsUnchangedData) {
  ASSERT_EQ(h.download(0x1801, 5, {100, 0}).abortCode, 0u);  // 100 ms
  h.nmt(0x01);
  const auto out = withId(h.advance(1'000'000), 0x285);
  EXPECT_EQ(out.size(), 10u);
  EXPECT_TRUE(withId(out, 0x185).empty());
}

TEST_F(TpdoFixture, ConfiguredDefaultsApply) {
  SlaveConfig c = SlaveHarness::defaultConfig();
  c.tpdoTxType = 2;
  c.eventTimerMs = 250;
  SlaveHarness h2(c);
  // tpdoTxType and eventTimerMs set the defaults of sub 2 and sub 5. With type 2, the second SYNC
  // sends TPDO1.
  EXPECT_EQ(h2.uploadU32(0x1800, 2), 2u);
  EXPECT_EQ(h2.uploadU32(0x1800, 5), 250u);
  h2.nmt(0x01);
  h2.sync();
  EXPECT_EQ(withId(h2.sync(), 0x185).size(), 1u);
}

// The inputs change every 100 ms, which gives ten TPDO1 frames in a second.
TEST(Inputs, PatternDrivesEventPdos) {
  SlaveConfig c = SlaveHarness::defaultConfig();
  c.inputChangeMs = 100;
  SlaveHarness h(c);
  h.nmt(0x01);
  const auto out = withId(h.advance(1'000'000), 0x185);
  ASSERT_EQ(out.size(), 10u);
  for (std::size_t i = 1; i < out.size(); ++i) {
    // Group 1 walks a bit; group 2 is one position ahead.
    EXPECT_EQ(out[i].data[0], out[i - 1].data[0] == 0x80 ? 0x01 : out[i - 1].data[0] << 1);
    EXPECT_EQ(out[i].data[1], out[i].data[0] == 0x80 ? 0x01 : out[i].data[0] << 1);
  }
  // Analogue input 2 reads twice the value of input 1.
  EXPECT_EQ(h.uploadU32(0x6401, 2), 2u * h.uploadU32(0x6401, 1));
}

TEST(Rpdo, EventTypesApplyAtOnce) {
  SlaveHarness h;
  h.send(makeFrame(0x205, {0x12, 0x34}));
  EXPECT_EQ(h.slave.digitalOutput(1), 0);  // not operational
  h.nmt(0x01);
  h.send(makeFrame(0x205, {0x12, 0x34}));
  EXPECT_EQ(h.slave.digitalOutput(1), 0x12);
  EXPECT_EQ(h.slave.digitalOutput(2), 0x34);
  // RPDO2 carries four 16-bit outputs, low byte first. Bytes 0–1 give output 1 = 0x0201, bytes 6–7
  // give output 4 = 0x0807, and 0x6411 reads the same value.
  h.send(makeFrame(0x305, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}));
  EXPECT_EQ(h.slave.analogOutput(1), 0x0201);
  EXPECT_EQ(h.slave.analogOutput(4), 0x0807);
  EXPECT_EQ(h.uploadU32(0x6411, 4), 0x0807u);
}

TEST(Rpdo, SyncTypesApplyAtNextSync) {
  SlaveHarness h;
  // Transmission type 1 makes RPDO1 synchronous, so its data are held until the next SYNC.
  ASSERT_EQ(h.downloadU8(0x1400, 2, 1), 0u);
  h.nmt(0x01);
  h.send(makeFrame(0x205, {0x0F, 0xF0}));
  h.send(makeFrame(0x205, {0x1F, 0xF1}));  // the latest counts
  EXPECT_EQ(h.slave.digitalOutput(1), 0);
  h.sync();
  EXPECT_EQ(h.slave.digitalOutput(1), 0x1F);
  EXPECT_EQ(h.slave.digitalOutput(2), 0xF1);
}

TEST(Rpdo, ShortFrameRaisesEmcyAndIsDropped) {
  SlaveHarness h;
  h.nmt(0x01);
  // RPDO2 needs eight bytes and three are too few. The frame raises one EMCY, with code 0x8210 low
  // byte first and register 0x11, and no output changes.
  auto out = h.send(makeFrame(0x305, {1, 2, 3}));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], makeFrame(0x85, {0x10, 0x82, 0x11, 0, 0, 0, 0, 0}));
  EXPECT_EQ(h.slave.analogOutput(1), 0);
}

TEST(Rpdo, RemappedPdoWritesTheNewObjects) {
  SlaveHarness h;
  // RPDO5 is remapped to analogue output 3 and then digital output 2, so a frame is three bytes:
  // 0xCD, 0xAB form 0xABCD, and 0x99 goes to the output group.
  ASSERT_EQ(h.downloadU32(0x1404, 1, 0x80000000 | 0x250), 0u);
  ASSERT_EQ(h.downloadU32(0x1604, 1, map(0x6411, 3, 16)), 0u);
  ASSERT_EQ(h.downloadU32(0x1604, 2, map(0x6200, 2, 8)), 0u);
  ASSERT_EQ(h.downloadU8(0x1604, 0, 2), 0u);
  ASSERT_EQ(h.downloadU32(0x1404, 1, 0x250), 0u);
  h.nmt(0x01);
  h.send(makeFrame(0x250, {0xCD, 0xAB, 0x99}));
  EXPECT_EQ(h.slave.analogOutput(3), 0xABCD);
  EXPECT_EQ(h.slave.digitalOutput(2), 0x99);
}

// ---- the strict kind: what many real devices enforce ----

SlaveConfig strictConfig(bool strict = true) {
  // The default config with only strict changed.
  SlaveConfig c = SlaveHarness::defaultConfig();
  c.strict = strict;
  return c;
}

TEST(StrictPdo, TransmitPdosHoldBitThirtyAndReceivePdosDoNot) {
  SlaveHarness h(strictConfig());
  // Strict TPDO COB-IDs read with bit 30 set, and the free slot 0x1804 reads 0xC0000000. RPDO1
  // reads without bit 30.
  EXPECT_EQ(h.uploadU32(0x1800, 1), 0x40000185u);
  EXPECT_EQ(h.uploadU32(0x1804, 1), 0xC0000000u);  // free slot, invalid
  EXPECT_EQ(h.uploadU32(0x1400, 1), 0x205u);
  // A write that clears bit 30 is taken; the bit stays set.
  ASSERT_EQ(h.downloadU32(0x1800, 1, 0x80000185), 0u);
  EXPECT_EQ(h.uploadU32(0x1800, 1), 0xC0000185u);
  ASSERT_EQ(h.downloadU32(0x1800, 1, 0x185), 0u);
  EXPECT_EQ(h.uploadU32(0x1800, 1), 0x40000185u);
  // Rewriting a valid PDO's value, with or without the bit, is no change.
  EXPECT_EQ(h.downloadU32(0x1800, 1, 0x40000185), 0u);
  EXPECT_EQ(h.downloadU32(0x1800, 1, 0x185), 0u);
  // On the receive side, bit 31 is kept as written and no bit 30 is added.
  ASSERT_EQ(h.downloadU32(0x1400, 1, 0x80000205), 0u);
  EXPECT_EQ(h.uploadU32(0x1400, 1), 0x80000205u);
}

// Making a PDO valid with nothing mapped: refused by the strict kind only.
class EmptyMappingValid : public ::testing::TestWithParam<bool> {};

TEST_P(EmptyMappingValid, RefusedByStrictDevices) {
  const bool strict = GetParam();
  SlaveHarness h(strictConfig(strict));
  // 0x1A0 and 0x2A0 are made valid with nothing mapped. The strict kind refuses this with
  // 0x06090030, and the other kind accepts it.
  const std::uint32_t refused = strict ? 0x06090030u : 0u;
  for (auto [comm, cobId] :
       {std::pair<std::uint16_t, std::uint32_t>{0x1804, 0x1A0}, {0x1404, 0x2A0}}) {
    ASSERT_EQ(h.downloadU32(comm, 1, 0x80000000u | cobId), 0u) << std::hex << comm;
    EXPECT_EQ(h.downloadU32(comm, 1, cobId), refused) << std::hex << comm;
  }
  // With an entry mapped the same write is taken.
  ASSERT_EQ(h.downloadU32(0x1804, 1, 0x800001A0), 0u);
  ASSERT_EQ(h.downloadU32(0x1A04, 1, map(0x6000, 1, 8)), 0u);
  ASSERT_EQ(h.downloadU8(0x1A04, 0, 1), 0u);
  EXPECT_EQ(h.downloadU32(0x1804, 1, 0x1A0), 0u);
  // The strict kind adds bit 30 to the stored COB-ID.
  EXPECT_EQ(h.uploadU32(0x1804, 1), strict ? 0x400001A0u : 0x1A0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EmptyMappingValid, ::testing::Bool());

TEST(StrictPdo, ServesNoRemoteRequests) {
  SlaveHarness h(strictConfig());
  // Transmission types 0xFD and 0xFC are refused, and 0xFE is accepted.
  EXPECT_EQ(h.downloadU8(0x1800, 2, 0xFD), 0x06090030u);
  EXPECT_EQ(h.downloadU8(0x1800, 2, 0xFC), 0x06090030u);
  ASSERT_EQ(h.downloadU8(0x1800, 2, 0xFE), 0u);
  h.nmt(0x01);
  h.slave.setDigitalInput(1, 0x11);
  h.advance(1000);
  // Even after an input change in operational, neither TPDO answers a remote request.
  EXPECT_TRUE(h.send(makeRemoteFrame(0x185, 2)).empty());
  EXPECT_TRUE(h.send(makeRemoteFrame(0x285, 8)).empty());
}

TEST(StrictPdo, ConfiguredRemoteRequestTypeFallsBackToEventDriven) {
  SlaveConfig c = strictConfig();
  c.tpdoTxType = 0xFD;
  SlaveHarness h(c);
  // A configured 0xFD is stored as 0xFF, event-driven, on a strict device.
  EXPECT_EQ(h.upload(0x1800, 2).value, (std::vector<std::uint8_t>{0xFF}));
}

}  // namespace
}  // namespace hvx::devices::testing
