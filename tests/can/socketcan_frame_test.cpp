// Conversion between CanFrame and the kernel's struct can_frame, and the
// reading of error frames.
#include "can/socketcan/socketcan_frame.h"

#include <gtest/gtest.h>
#include <linux/can/error.h>

#include <cstring>

namespace hvx::can {
namespace {

// Tests toSocketCan and fromSocketCan between CanFrame and the kernel's struct can_frame, and
// busStateFromErrorFrame on error frames. rawFrame builds a zeroed kernel frame from an identifier
// word, a length and leading bytes, so the reading side can be fed frames a CanFrame could not
// produce. Two parameterised suites print each case by its name field: one checks a round trip and
// the identifier word it yields, the other maps error frames to a bus state or none.
struct can_frame rawFrame(canid_t id, std::uint8_t dlc, std::initializer_list<std::uint8_t> data) {
  struct can_frame f;
  std::memset(&f, 0, sizeof f);
  f.can_id = id;
  f.can_dlc = dlc;
  std::size_t i = 0;
  for (std::uint8_t b : data)
    f.data[i++] = b;
  return f;
}

CanFrame extendedFrame(std::uint32_t id, std::initializer_list<std::uint8_t> bytes) {
  CanFrame f = makeFrame(id, bytes);
  f.extended = true;
  return f;
}

struct RoundTrip {
  const char *name;
  CanFrame frame;
  canid_t rawId;
  friend void PrintTo(const RoundTrip &c, std::ostream *os) { *os << c.name; }
};

class SocketCanRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(SocketCanRoundTrip, ConvertsBothWaysWithFlagsAndData) {
  const RoundTrip &c = GetParam();
  const std::optional<struct can_frame> raw = toSocketCan(c.frame);
  ASSERT_TRUE(raw.has_value());
  // Flags ride in the identifier word, e.g. ExtendedSmallId expects CAN_EFF_FLAG | 0x123.
  EXPECT_EQ(raw->can_id, c.rawId);
  EXPECT_EQ(raw->can_dlc, c.frame.dlc);
  for (int i = 0; i < 8; ++i) {
    // A remote frame carries no data, so every byte must be 0; otherwise bytes past dlc must be 0
    // too, e.g. StandardThree expects AA BB CC then five zeros.
    const std::uint8_t expected = (!c.frame.rtr && i < c.frame.dlc) ? c.frame.data[i] : 0;
    EXPECT_EQ(raw->data[i], expected) << "byte " << i;
  }
  const std::optional<CanFrame> back = fromSocketCan(*raw);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, c.frame);
}

// The rawId column spells out the identifier word expected from each frame; RemoteStandardNoLength
// shows a remote frame's dlc is kept even when it is 0.
INSTANTIATE_TEST_SUITE_P(
    Frames, SocketCanRoundTrip,
    ::testing::Values(
        RoundTrip{"StandardEmpty", makeFrame(0x080, {}), 0x080},
        RoundTrip{"StandardFull", makeFrame(0x7FF, {1, 2, 3, 4, 5, 6, 7, 8}), 0x7FF},
        RoundTrip{"StandardThree", makeFrame(0x181, {0xAA, 0xBB, 0xCC}), 0x181},
        RoundTrip{"ExtendedZero", extendedFrame(0, {0x55}), CAN_EFF_FLAG},
        RoundTrip{"ExtendedSmallId", extendedFrame(0x123, {1, 2}), CAN_EFF_FLAG | 0x123},
        RoundTrip{"ExtendedMax", extendedFrame(0x1FFFFFFF, {9, 8, 7, 6, 5, 4, 3}),
                  CAN_EFF_FLAG | 0x1FFFFFFF},
        RoundTrip{"RemoteStandard", makeRemoteFrame(0x705, 1), CAN_RTR_FLAG | 0x705},
        RoundTrip{"RemoteStandardNoLength", makeRemoteFrame(0x281, 0), CAN_RTR_FLAG | 0x281},
        RoundTrip{"RemoteExtended",
                  [] {
                    CanFrame f = makeRemoteFrame(0x18FF0001, 8);
                    f.extended = true;
                    return f;
                  }(),
                  CAN_EFF_FLAG | CAN_RTR_FLAG | 0x18FF0001}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SocketCanFrame, EveryDataLengthFromZeroToEightTravels) {
  // dlc is set directly on an empty frame and its first dlc bytes are filled with 0x10, 0x11 and
  // so on, so each length from 0 to 8 is converted and read back.
  for (std::uint8_t dlc = 0; dlc <= 8; ++dlc) {
    CanFrame f = makeFrame(0x200, {});
    f.dlc = dlc;
    for (std::uint8_t i = 0; i < dlc; ++i)
      f.data[i] = static_cast<std::uint8_t>(0x10 + i);
    const auto raw = toSocketCan(f);
    ASSERT_TRUE(raw) << int(dlc);
    EXPECT_EQ(raw->can_dlc, dlc);
    EXPECT_EQ(fromSocketCan(*raw), f) << int(dlc);
  }
}

TEST(SocketCanFrame, RefusesWhatCannotTravel) {
  // 0x800 is one past the largest 11-bit identifier and 0x20000000 one past the largest 29-bit
  // one; a dlc of 9 is past the 8 bytes a classic frame holds.
  CanFrame tooWideStandard = makeFrame(0x800, {1});
  CanFrame tooWideExtended = extendedFrame(0x20000000, {1});
  CanFrame tooLong = makeFrame(0x100, {});
  tooLong.dlc = 9;
  EXPECT_FALSE(toSocketCan(tooWideStandard));
  EXPECT_FALSE(toSocketCan(tooWideExtended));
  EXPECT_FALSE(toSocketCan(tooLong));
}

TEST(SocketCanFrame, RemoteFrameSendsNoDataEvenIfTheFrameHoldsSome) {
  CanFrame f = makeRemoteFrame(0x181, 2);
  f.data = {0xDE, 0xAD, 0xBE, 0xEF, 1, 2, 3, 4};
  const auto raw = toSocketCan(f);
  ASSERT_TRUE(raw);
  for (std::uint8_t b : raw->data)
    EXPECT_EQ(b, 0);
}

TEST(SocketCanFrame, ReceivedLengthAboveEightIsClampedAndRemoteDataIgnored) {
  // A received length of 15 is read as 8 and the eight data bytes are kept, so data[7] is the last
  // byte given, 8.
  const auto longFrame = fromSocketCan(rawFrame(0x123, 15, {1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_TRUE(longFrame);
  EXPECT_EQ(longFrame->dlc, 8);
  EXPECT_EQ(longFrame->data[7], 8);

  // The kernel frame carries 0x7F, yet the remote frame read back has data[0] 0 while keeping dlc
  // 1.
  const auto remote = fromSocketCan(rawFrame(CAN_RTR_FLAG | 0x701, 1, {0x7F}));
  ASSERT_TRUE(remote);
  EXPECT_TRUE(remote->rtr);
  EXPECT_EQ(remote->dlc, 1);
  EXPECT_EQ(remote->data[0], 0);
}

TEST(SocketCanFrame, StandardIdBitsAboveElevenAreNotKept) {
  // A driver never sets them, but a frame read must stay a valid frame.
  const auto f = fromSocketCan(rawFrame(0x1234567, 0, {}));
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->extended);
  EXPECT_EQ(f->id, 0x567u);
}

TEST(SocketCanErrorFrame, IsNotADataFrame) {
  EXPECT_FALSE(fromSocketCan(rawFrame(CAN_ERR_FLAG | CAN_ERR_BUSOFF, CAN_ERR_DLC, {})));
}

struct ErrorCase {
  const char *name;
  canid_t id;
  std::uint8_t controller;  // data[1]
  std::optional<BusState> expected;
  friend void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.name; }
};

class SocketCanErrorState : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SocketCanErrorState, MapsToBusState) {
  const ErrorCase &c = GetParam();
  // Each case builds an error frame of CAN_ERR_DLC bytes with data[0] 0 and its controller byte in
  // data[1].
  EXPECT_EQ(busStateFromErrorFrame(rawFrame(c.id, CAN_ERR_DLC, {0, c.controller})), c.expected);
}

// Bus-off takes precedence when both classes are set; warnings, overflow and lost arbitration give
// no state, and so does a frame without CAN_ERR_FLAG even when data[1] looks passive.
INSTANTIATE_TEST_SUITE_P(
    ErrorFrames, SocketCanErrorState,
    ::testing::Values(
        ErrorCase{"BusOff", CAN_ERR_FLAG | CAN_ERR_BUSOFF, 0, BusState::kBusOff},
        ErrorCase{"BusOffWinsOverPassive", CAN_ERR_FLAG | CAN_ERR_BUSOFF | CAN_ERR_CRTL,
                  CAN_ERR_CRTL_TX_PASSIVE, BusState::kBusOff},
        ErrorCase{"RxPassive", CAN_ERR_FLAG | CAN_ERR_CRTL, CAN_ERR_CRTL_RX_PASSIVE,
                  BusState::kErrorPassive},
        ErrorCase{"TxPassive", CAN_ERR_FLAG | CAN_ERR_CRTL, CAN_ERR_CRTL_TX_PASSIVE,
                  BusState::kErrorPassive},
        ErrorCase{"BackToActive", CAN_ERR_FLAG | CAN_ERR_CRTL, CAN_ERR_CRTL_ACTIVE,
                  BusState::kErrorActive},
        ErrorCase{"Restarted", CAN_ERR_FLAG | CAN_ERR_RESTARTED, 0, BusState::kErrorActive},
        ErrorCase{"WarningOnly", CAN_ERR_FLAG | CAN_ERR_CRTL, CAN_ERR_CRTL_RX_WARNING,
                  std::nullopt},
        ErrorCase{"RxOverflow", CAN_ERR_FLAG | CAN_ERR_CRTL, CAN_ERR_CRTL_RX_OVERFLOW,
                  std::nullopt},
        ErrorCase{"LostArbitration", CAN_ERR_FLAG | CAN_ERR_LOSTARB, 0, std::nullopt},
        ErrorCase{"NotAnErrorFrame", 0x123, CAN_ERR_CRTL_TX_PASSIVE, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hvx::can
