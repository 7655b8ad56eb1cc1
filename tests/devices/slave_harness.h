// Drives one SimulatedSlave with frames and times through a recording link,
// with a small SDO client for whole transfers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "can/can_station.h"
#include "devices/simulated_slave.h"

namespace hvx::devices::testing {

using can::CanFrame;
using can::makeFrame;
using can::makeRemoteFrame;
using can::Micros;

// Keeps every accepted frame in order, so tests can slice out what the slave sent. While refuse is
// positive, transmit reports failure, counts it down and does not record the frame.
class RecordingLink : public can::CanLink {
 public:
  bool transmit(const CanFrame &frame) override {
    if (refuse > 0) {
      --refuse;
      return false;
    }
    frames.push_back(frame);
    return true;
  }
  void setBitRate(std::uint32_t) override {}
  // The state is fixed at error-active whatever is sent.
  can::BusState state() const override { return can::BusState::kErrorActive; }

  // Grows for the whole life of the harness; send, since and advance return slices of it by index.
  std::vector<CanFrame> frames;
  int refuse = 0;  // refuse this many frames first
};

// Result of a whole SDO transfer: the value of an upload, or the abort code.
struct SdoResult {
  // 0 means no abort; value is filled only by upload().
  std::uint32_t abortCode = 0;
  std::vector<std::uint8_t> value;
};

class SlaveHarness {
 public:
  // The link is attached before the first process call, so the boot-up frame is recorded. Later
  // slices start after it, so it never shows in send() results.
  explicit SlaveHarness(SlaveConfig config = defaultConfig()) : slave(config) {
    slave.attach(&link);
    slave.process(now);  // power-on: boot-up
  }

  // Node 5 gives request id 0x605 and response id 0x585, which the tests hard-code.
  static SlaveConfig defaultConfig() {
    SlaveConfig c;
    c.nodeId = 5;
    c.kind = DeviceKind::kMixed;
    c.name = "Mixed I/O 5";
    c.diGroups = 2;
    c.doGroups = 2;
    c.aiChannels = 4;
    c.aoChannels = 4;
    return c;
  }

  std::uint8_t id() const { return slave.config().nodeId; }

  // Hands a frame to the slave and returns what it sent in response.
  std::vector<CanFrame> send(const CanFrame &frame) {
    // Marking the size first returns only the frames this one frame caused.
    const std::size_t before = link.frames.size();
    slave.onFrame(frame, now);
    return {link.frames.begin() + static_cast<std::ptrdiff_t>(before), link.frames.end()};
  }
  // What the slave sent since the link held `mark` frames.
  std::vector<CanFrame> since(std::size_t mark) const {
    return {link.frames.begin() + static_cast<std::ptrdiff_t>(mark), link.frames.end()};
  }
  // Moves time on, calling process at every deadline on the way; returns what was sent.
  std::vector<CanFrame> advance(Micros by) {
    const std::size_t before = link.frames.size();
    const Micros end = now + by;
    // process returns when it next wants to run. Stepping now through each deadline up to end lets
    // time-outs and periodic work fire at their own times, not all at end.
    Micros next = slave.process(now);
    for (int calls = 0; next <= end; ++calls) {
      // Bounds a process that keeps returning a deadline that never passes end, which would
      // otherwise loop forever.
      if (calls == 100'000) {
        ADD_FAILURE() << "process keeps asking to be called at " << next;
        break;
      }
      // max keeps time from running backwards when a returned deadline is already past.
      now = std::max(now, next);
      next = slave.process(now);
    }
    // now lands exactly on end, so advance(900'000) followed by advance(200'000) moves 1.1 s in
    // total.
    now = end;
    slave.process(now);
    return {link.frames.begin() + static_cast<std::ptrdiff_t>(before), link.frames.end()};
  }

  std::vector<CanFrame> nmt(std::uint8_t command, std::uint8_t node) {
    return send(makeFrame(0x000, {command, node}));
  }
  std::vector<CanFrame> nmt(std::uint8_t command) { return nmt(command, id()); }
  std::vector<CanFrame> sync() { return send(makeFrame(0x080, {})); }

  // One SDO request; returns the single response (fails the test otherwise).
  CanFrame sdo(std::initializer_list<std::uint8_t> bytes) {
    CanFrame request = makeFrame(0x600u + id(), {});
    // dlc is forced to 8 so every request is a full frame; the loop writes data[i] directly, so no
    // more than 8 bytes may be given.
    request.dlc = 8;
    std::size_t i = 0;
    for (std::uint8_t b : bytes)
      request.data[i++] = b;
    const auto out = send(request);
    EXPECT_EQ(out.size(), 1u);
    // On a missing or extra reply the test has already failed, and callers get a default frame to
    // read from.
    if (out.size() != 1) return CanFrame{};
    EXPECT_EQ(out[0].id, 0x580u + id());
    EXPECT_EQ(out[0].dlc, 8);
    return out[0];
  }

  SdoResult upload(std::uint16_t index, std::uint8_t sub) {
    SdoResult r;
    CanFrame f = sdo({0x40, lo(index), hi(index), sub});
    // A first byte of 0x80 marks an abort, whose code sits in bytes 4-7.
    if (f.data[0] == 0x80) return abortOf(f);
    if (f.data[0] & 0x02) {  // expedited
      // Bit 0 says whether bits 2-3 hold the unused count: for 0x4F, (0x4F >> 2) & 3 = 3, giving n
      // = 1. Without bit 0, all four bytes are taken.
      const std::size_t n = (f.data[0] & 0x01) ? 4 - ((f.data[0] >> 2) & 3) : 4;
      r.value.assign(f.data.begin() + 4, f.data.begin() + 4 + static_cast<std::ptrdiff_t>(n));
      return r;
    }
    std::uint8_t toggle = 0;
    // 200 segments bound a server that never sets the last flag.
    for (int guard = 0; guard < 200; ++guard) {
      f = sdo({static_cast<std::uint8_t>(0x60 | toggle)});
      if (f.data[0] == 0x80) return abortOf(f);
      EXPECT_EQ(f.data[0] & 0x10, toggle);
      // Bits 1-3 hold the unused count: for 0x17, (0x17 >> 1) & 7 = 3, so 4 bytes are appended.
      const std::size_t n = 7 - ((f.data[0] >> 1) & 7);
      r.value.insert(r.value.end(), f.data.begin() + 1,
                     f.data.begin() + 1 + static_cast<std::ptrdiff_t>(n));
      if (f.data[0] & 0x01) return r;
      toggle ^= 0x10;
    }
    ADD_FAILURE() << "segmented upload did not end";
    return r;
  }

  SdoResult download(std::uint16_t index, std::uint8_t sub, const std::vector<std::uint8_t> &data) {
    if (data.size() <= 4) {
      CanFrame request = makeFrame(0x600u + id(), {});
      request.dlc = 8;
      // 0x23 sets the expedited and size bits, and bits 2-3 get 4 - size; two bytes give 0x23 | 2
      // << 2 = 0x2B.
      request.data[0] = static_cast<std::uint8_t>(0x23 | (4 - data.size()) << 2);
      request.data[1] = lo(index);
      request.data[2] = hi(index);
      request.data[3] = sub;
      std::copy(data.begin(), data.end(), request.data.begin() + 4);
      const auto out = send(request);
      if (out.size() != 1) {
        ADD_FAILURE() << "no single response";
        return {};
      }
      if (out[0].data[0] == 0x80) return abortOf(out[0]);
      EXPECT_EQ(out[0].data[0], 0x60);
      return {};
    }
    const auto size = static_cast<std::uint32_t>(data.size());
    // Segmented initiate 0x21 with the size in bytes 4-5; bytes 6-7 are sent as zero.
    CanFrame f = sdo({0x21, lo(index), hi(index), sub, static_cast<std::uint8_t>(size),
                      static_cast<std::uint8_t>(size >> 8), 0, 0});
    if (f.data[0] == 0x80) return abortOf(f);
    std::uint8_t toggle = 0;
    // For 9 bytes: first a 7-byte segment with last clear, then a 2-byte one with toggle 0x10, 5
    // unused and last set, 0x10 | 5 << 1 | 1 = 0x1B.
    for (std::size_t offset = 0; offset < data.size(); offset += 7) {
      const std::size_t n = std::min<std::size_t>(7, data.size() - offset);
      const bool last = offset + n == data.size();
      CanFrame seg = makeFrame(0x600u + id(), {});
      seg.dlc = 8;
      seg.data[0] = static_cast<std::uint8_t>(toggle | (7 - n) << 1 | (last ? 1 : 0));
      std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), n, seg.data.begin() + 1);
      const auto out = send(seg);
      if (out.size() != 1) {
        ADD_FAILURE() << "no single response";
        return {};
      }
      if (out[0].data[0] == 0x80) return abortOf(out[0]);
      // Each acknowledgement is 0x20 with the segment's toggle echoed.
      EXPECT_EQ(out[0].data[0], 0x20 | toggle);
      toggle ^= 0x10;
    }
    // Success gives abort code 0 and an empty value.
    return {};
  }

  std::uint32_t downloadU32(std::uint16_t index, std::uint8_t sub, std::uint32_t v) {
    return download(index, sub,
                    {lo(v), hi(v), static_cast<std::uint8_t>(v >> 16),
                     static_cast<std::uint8_t>(v >> 24)})
        .abortCode;
  }
  std::uint32_t downloadU8(std::uint16_t index, std::uint8_t sub, std::uint8_t v) {
    return download(index, sub, {v}).abortCode;
  }
  std::uint32_t uploadU32(std::uint16_t index, std::uint8_t sub) {
    SdoResult r = upload(index, sub);
    EXPECT_EQ(r.abortCode, 0u) << std::hex << index << ":" << int(sub);
    std::uint32_t v = 0;
    // Up to four bytes are joined little-endian; a shorter value leaves the high bytes 0, so a
    // single 0x03 reads as 3.
    for (std::size_t i = 0; i < r.value.size() && i < 4; ++i)
      v |= r.value[i] << (8 * i);
    return v;
  }

  static std::uint8_t lo(std::uint32_t v) { return static_cast<std::uint8_t>(v); }
  static std::uint8_t hi(std::uint32_t v) { return static_cast<std::uint8_t>(v >> 8); }
  static SdoResult abortOf(const CanFrame &f) {
    SdoResult r;
    // Reads bytes 4-7 little-endian without checking that f is an abort; 0x00 0x00 0x02 0x06 gives
    // 0x06020000.
    r.abortCode = static_cast<std::uint32_t>(f.data[4] | f.data[5] << 8 | f.data[6] << 16 |
                                             static_cast<std::uint32_t>(f.data[7]) << 24);
    return r;
  }

  RecordingLink link;
  // The clock starts at 1000, not 0, and only advance() moves it.
  Micros now = 1000;
  // Declared after link and now, so both exist when the constructor attaches the link and calls
  // process(now).
  SimulatedSlave slave;
};

}  // namespace hvx::devices::testing
