// The firmware's PDO procedures on the wire: the SDO requests each PDO
// command sends, as bytes, against the strict kind of simulated slave (which
// refuses a valid PDO with nothing mapped and holds bit 30 of its transmit
// PDOs), and the slave's own bits 29-30 kept in every write of sub-index 1.
#include <array>

#include "devices/simulated_slave.h"
#include "firmware_fixture.h"

namespace hvx::testing {
namespace {

using Sdo = std::array<std::uint8_t, 8>;

// Upload request and expedited downloads of one and four bytes.
Sdo read(std::uint16_t index, std::uint8_t sub) {
  return {0x40, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8), sub};
}
Sdo write8(std::uint16_t index, std::uint8_t sub, std::uint8_t v) {
  return {0x2F, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8), sub, v};
}
Sdo write32(std::uint16_t index, std::uint8_t sub, std::uint32_t v) {
  return {0x23,
          static_cast<std::uint8_t>(index),
          static_cast<std::uint8_t>(index >> 8),
          sub,
          static_cast<std::uint8_t>(v),
          static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

constexpr std::uint8_t kNode = 4;

class StrictSlavePdoTest : public FirmwareTest {
 protected:
  void SetUp() override {
    devices::SlaveConfig c;
    c.nodeId = kNode;
    c.kind = devices::DeviceKind::kDigital;
    c.diGroups = 1;
    c.doGroups = 1;
    c.strict = true;
    slave_ = std::make_unique<devices::SimulatedSlave>(c);
    loop_.runSync([&] {
      bus_->attach(slave_.get());
      loop_.addStation(slave_.get());
    });
    // A station that answers nothing and records every frame on the bus.
    listener_ = &addSlave(99, false);
    onLoop([&] { return listener_->silent = true; });
    startMaster();
    addNode(kNode);
  }
  ~StrictSlavePdoTest() override {
    loop_.stop();
    loop_.removeStation(slave_.get());
    bus_->detach(slave_.get());
  }

  // The SDO requests to the slave from now on, taken by sdoSince().
  void mark() {
    mark_ = onLoop([&] { return listener_->received.size(); });
  }
  std::vector<Sdo> sdoSince() {
    return onLoop([&] {
      std::vector<Sdo> out;
      for (std::size_t i = mark_; i < listener_->received.size(); ++i) {
        const can::CanFrame &f = listener_->received[i];
        if (f.id == 0x600u + kNode && f.dlc == 8) out.push_back(f.data);
      }
      return out;
    });
  }
  std::uint32_t slaveValue(std::uint16_t index, std::uint8_t sub) {
    auto v = onLoop([&] { return slave_->readObject(index, sub); });
    EXPECT_TRUE(v.has_value());
    std::uint32_t value = 0;
    for (std::size_t i = 0; v && i < v->size() && i < 4; ++i)
      value |= std::uint32_t{(*v)[i]} << (8 * i);
    return value;
  }

  std::unique_ptr<devices::SimulatedSlave> slave_;
  MiniSlave *listener_ = nullptr;
  std::size_t mark_ = 0;
};

TEST_F(StrictSlavePdoTest, InstallKeepsAnEmptyPdoInvalidUntilItsFirstEntry) {
  // Transmit PDO 2 (0x1801) of a device without analogue inputs: invalid, nothing mapped.
  ASSERT_EQ(slaveValue(0x1801, 1), 0xC0000284u);
  // The slave would take an identifier CiA 301 keeps for error control while
  // the PDO is invalid; the master refuses it before any SDO.
  mark();
  EXPECT_EQ(status({11, kNode, 0x01, 0x07, 0x01, 0x18}), firmware::kBadParameter);
  EXPECT_EQ(status({10, kNode, 0x01, 0x07, 1, 0, 0, 0, 0, 0}), firmware::kBadParameter);
  EXPECT_TRUE(sdoSince().empty());

  mark();
  EXPECT_EQ(status({11, kNode, 0x84, 0x02, 0x01, 0x18}), 0);
  EXPECT_EQ(sdoSince(), (std::vector<Sdo>{read(0x1801, 1), write32(0x1801, 1, 0xC0000284),
                                          read(0x1801, 2), read(0x1A01, 0)}));
  EXPECT_EQ(slaveValue(0x1801, 1), 0xC0000284u);
  // The master lists it under its COB-ID all the same.
  auto info = exchange({19, kNode});
  ASSERT_TRUE(info);
  EXPECT_EQ(*info, (Bytes{0x80, 0, 0x84, 0, 1, 0, 0x04, 0x02, 2, 0, 0x84, 0x01, 0x84, 0x02}));

  // The first entry: invalid, count 0, entry, count, then valid.
  mark();
  EXPECT_EQ(status({10, kNode, 0x84, 0x02, 1, 1, 0x08, 0x01, 0x00, 0x60}), 0);
  EXPECT_EQ(sdoSince(), (std::vector<Sdo>{write32(0x1801, 1, 0xC0000284), write8(0x1A01, 0, 0),
                                          write32(0x1A01, 1, 0x60000108), write8(0x1A01, 0, 1),
                                          write32(0x1801, 1, 0x40000284)}));
  EXPECT_EQ(slaveValue(0x1801, 1), 0x40000284u);

  // Valid on an operational node: its PDO reaches the master's table.
  onLoop([&] {
    slave_->setDigitalInput(1, 0x5A);
    return 0;
  });
  std::optional<Bytes> map;
  for (int i = 0; i < 300; ++i) {
    map = exchange({20, 0x84, 0x02});
    if (map && map->size() == 9 && (*map)[8] == 0x5A) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(map, (Bytes{kNode, 1, 1, 1, 0x08, 0x01, 0x00, 0x60, 0x5A}));
}

TEST_F(StrictSlavePdoTest, DynamicPdoFromEntryZeroToRemoval) {
  mark();
  EXPECT_EQ(status({10, kNode, 0xA4, 0x01, 1, 0, 0, 0, 0, 0}), 0);
  // 0x1800 is the master's already: the search starts at 0x1801.
  EXPECT_EQ(sdoSince(), (std::vector<Sdo>{read(0x1801, 1), write32(0x1801, 1, 0xC00001A4),
                                          read(0x1801, 2), read(0x1A01, 0)}));
  EXPECT_EQ(status({10, kNode, 0xA4, 0x01, 1, 1, 0x08, 0x01, 0x00, 0x60}), 0);
  EXPECT_EQ(slaveValue(0x1801, 1), 0x400001A4u);

  // Removing the last entry leaves the PDO invalid, known under its COB-ID.
  mark();
  EXPECT_EQ(status({12, kNode, 0xA4, 0x01, 1, 1}), 0);
  EXPECT_EQ(sdoSince(), (std::vector<Sdo>{write32(0x1801, 1, 0xC00001A4), write8(0x1A01, 0, 0)}));
  EXPECT_EQ(slaveValue(0x1801, 1), 0xC00001A4u);
  auto map = exchange({20, 0xA4, 0x01});
  ASSERT_TRUE(map);
  EXPECT_EQ(*map, (Bytes{kNode, 1, 0, 0}));

  mark();
  EXPECT_EQ(status({18, kNode, 0xA4, 0x01, 0x81, 0x05}), firmware::kBadParameter);  // SDO range
  EXPECT_TRUE(sdoSince().empty());
  // A new COB-ID for the invalid PDO: it stays invalid.
  EXPECT_EQ(status({18, kNode, 0xA4, 0x01, 0xB4, 0x01}), 0);
  EXPECT_EQ(sdoSince(),
            (std::vector<Sdo>{write32(0x1801, 1, 0xC00001A4), write32(0x1801, 1, 0xC00001B4)}));

  mark();
  EXPECT_EQ(status({12, kNode, 0xB4, 0x01, 1, 0}), 0);
  EXPECT_EQ(sdoSince(), (std::vector<Sdo>{write32(0x1801, 1, 0xC00001B4)}));
  EXPECT_EQ(status({20, 0xB4, 0x01}), firmware::kPdoUnknown);
}

TEST_F(StrictSlavePdoTest, LearntPdoChangesKeepBitThirty) {
  // The master learnt 0x184 at node add; its bits are read before the first write.
  mark();
  EXPECT_EQ(status({16, kNode, 0x84, 0x01, 0x01}), 0);
  EXPECT_EQ(sdoSince(),
            (std::vector<Sdo>{read(0x1800, 1), write32(0x1800, 1, 0xC0000184),
                              write8(0x1800, 2, 0x01), write32(0x1800, 1, 0x40000184)}));

  mark();
  EXPECT_EQ(status({18, kNode, 0x84, 0x01, 0xC4, 0x01}), 0);
  EXPECT_EQ(sdoSince(),
            (std::vector<Sdo>{write32(0x1800, 1, 0xC0000184), write32(0x1800, 1, 0xC00001C4),
                              write32(0x1800, 1, 0x400001C4)}));

  mark();
  EXPECT_EQ(status({10, kNode, 0xC4, 0x01, 1, 2, 0x08, 0x01, 0x00, 0x60}), 0);
  EXPECT_EQ(sdoSince(),
            (std::vector<Sdo>{write32(0x1800, 1, 0xC00001C4), write8(0x1A00, 0, 0),
                              write32(0x1A00, 1, 0x60000108), write32(0x1A00, 2, 0x60000108),
                              write8(0x1A00, 0, 2), write32(0x1800, 1, 0x400001C4)}));
  EXPECT_EQ(slaveValue(0x1800, 1), 0x400001C4u);
}

// Bits 29 and 30 as a scripted slave holds them, in every write of sub-index
// 1 that each command makes.
struct DeviceBitsCase {
  const char *what;
  Bytes command;
  std::vector<std::uint32_t> cobIdWrites;  // the values written to 0x1800/0x1801 sub 1
};

void PrintTo(const DeviceBitsCase &c, std::ostream *os) {
  *os << c.what;
}

class DeviceBitsTest : public FirmwareTest, public ::testing::WithParamInterface<DeviceBitsCase> {};

TEST_P(DeviceBitsTest, KeptAsRead) {
  const DeviceBitsCase &c = GetParam();
  MiniSlave &s = addSlave(1);
  onLoop([&] {
    s.set32(0x1800, 1, 0x60000181);  // valid, 29-bit and no-RTR flags
    s.set32(0x1801, 1, 0xE0000281);  // free, same flags
    return 0;
  });
  startMaster();
  addNode(1);
  onLoop([&] {
    s.writes.clear();
    return 0;
  });
  EXPECT_EQ(status(c.command), 0) << c.what;
  auto writes = onLoop([&] { return s.writes; });
  std::vector<std::uint32_t> cobIdWrites;
  for (const auto &[key, value] : writes) {
    if (key.second != 1 || (key.first != 0x1800 && key.first != 0x1801)) continue;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < value.size() && i < 4; ++i)
      v |= std::uint32_t{value[i]} << (8 * i);
    cobIdWrites.push_back(v);
  }
  EXPECT_EQ(cobIdWrites, c.cobIdWrites) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DeviceBitsTest,
    ::testing::Values(
        DeviceBitsCase{"install at 0x1801", {11, 1, 0xC1, 0x02, 0x01, 0x18}, {0xE00002C1}},
        DeviceBitsCase{"dynamic entry 0", {10, 1, 0xC1, 0x02, 1, 0, 0, 0, 0, 0}, {0xE00002C1}},
        DeviceBitsCase{"mapping entry 1",
                       {10, 1, 0x81, 0x01, 1, 1, 0x08, 0x02, 0x00, 0x60},
                       {0xE0000181, 0x60000181}},
        DeviceBitsCase{"transmission type", {16, 1, 0x81, 0x01, 1}, {0xE0000181, 0x60000181}},
        DeviceBitsCase{
            "COB-ID change", {18, 1, 0x81, 0x01, 0xC1, 0x01}, {0xE0000181, 0xE00001C1, 0x600001C1}},
        DeviceBitsCase{"removal", {12, 1, 0x81, 0x01, 1, 0}, {0xE0000181}}));

}  // namespace
}  // namespace hvx::testing
