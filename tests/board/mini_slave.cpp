/*
 * Runs the scripted slave. Every received frame is logged; onFrame then answers NMT, guarding and
 * TPDO remote requests, and sends SDO requests to onSdo, which serves them from the od map.
 * process drives the heartbeat. Segmented transfers keep their progress in upload_/uploadOffset_
 * and downloadKey_/download_, so a segment request only makes sense after its initiate request,
 * and one transfer per direction is tracked. The scripted aborts and readOnly maps are checked
 * before the dictionary is read or written, and refusedValues before a value is stored.
 */
#include "mini_slave.h"

namespace hvx::testing {

// The name is copied as 20 characters with no terminator, so it always uploads segmented. Bit 31
// in 0x1801 sub 1 marks that TPDO not valid.
void MiniSlave::fillDefaults() {
  set32(0x1000, 0, 0x000F0191);
  set32(0x1005, 0, 0x80);
  set32(0x1014, 0, 0x80u + node_);
  const char *name = "Mini slave for tests";
  od[{0x1008, 0}] = std::vector<std::uint8_t>(name, name + 20);
  set32(0x1400, 1, 0x200u + node_);
  od[{0x1400, 2}] = {0xFF};
  od[{0x1600, 0}] = {1};
  set32(0x1600, 1, 0x62000108);
  set32(0x1800, 1, 0x180u + node_);
  od[{0x1800, 2}] = {0xFF};
  od[{0x1A00, 0}] = {1};
  set32(0x1A00, 1, 0x60000108);
  set32(0x1801, 1, 0x80000280u + node_);
  od[{0x1801, 2}] = {0xFF};
  od[{0x1A01, 0}] = {0};
  od[{0x100C, 0}] = {0, 0};
  od[{0x100D, 0}] = {0};
}

void MiniSlave::answer(std::array<std::uint8_t, 8> b) {
  can::CanFrame f;
  f.id = 0x580u + node_;
  f.dlc = 8;
  f.data = b;
  transmit(f);
}

void MiniSlave::abort(std::uint16_t index, std::uint8_t sub, std::uint32_t code) {
  answer({0x80, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8), sub,
          static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8),
          static_cast<std::uint8_t>(code >> 16), static_cast<std::uint8_t>(code >> 24)});
}

void MiniSlave::onFrame(const can::CanFrame &frame, can::Micros) {
  // Logged before the silent check, so a silent station still records the whole bus.
  received.push_back(frame);
  if (silent) return;
  // NMT node 0 addresses every node. A reset also restarts the guard toggle and sends boot-up.
  if (frame.id == 0 && frame.dlc == 2 && (frame.data[1] == node_ || frame.data[1] == 0)) {
    switch (frame.data[0]) {
      case 0x01:
        state = 0x05;
        break;
      case 0x02:
        state = 0x04;
        break;
      case 0x81:
      case 0x82:
        state = 0x7F;
        guardToggle_ = false;
        transmit(can::makeFrame(0x700u + node_, {0x00}));  // boot-up
        break;
      default:
        state = 0x7F;
        break;
    }
    return;
  }
  if (frame.rtr && frame.id == 0x700u + node_) {
    if (!answersGuarding) return;
    // Bit 7 alternates on each answer and starts at 0 after a reset.
    transmit(can::makeFrame(0x700u + node_,
                            {static_cast<std::uint8_t>(state | (guardToggle_ ? 0x80 : 0))}));
    guardToggle_ = !guardToggle_;
    return;
  }
  // Only the low 11 bits of TPDO 1's COB-ID are compared, so flag bits do not stop the answer.
  if (frame.rtr && frame.id == (get32(0x1800, 1) & 0x7FF)) {
    can::CanFrame f;
    f.id = frame.id;
    f.dlc = rtrDataLength;
    f.data = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    transmit(f);
    return;
  }
  if (!frame.rtr && frame.id == 0x600u + node_) onSdo(frame);
}

can::Micros MiniSlave::process(can::Micros now) {
  if (heartbeatPeriod == 0 || silent) {
    // Zeroing the deadline makes the first heartbeat go at once when heartbeats resume. Example:
    // period 100 at now 0 sends and returns 100.
    nextHeartbeat_ = 0;
    return can::kNever;
  }
  if (now >= nextHeartbeat_) {
    transmit(can::makeFrame(0x700u + node_, {state}));
    nextHeartbeat_ = now + heartbeatPeriod;
  }
  return nextHeartbeat_;
}

void MiniSlave::onSdo(const can::CanFrame &frame) {
  const auto &b = frame.data;
  std::uint8_t ccs = b[0] >> 5;
  auto index = static_cast<std::uint16_t>(b[1] | (b[2] << 8));
  std::uint8_t sub = b[3];
  Key key{index, sub};
  // A client abort leaves any half-done segmented transfer in place until the next initiate.
  if (b[0] == 0x80) return;  // abort from the client
  if (ccs == 2) {            // initiate upload
    if (auto a = aborts.find(key); a != aborts.end()) return abort(index, sub, a->second);
    auto it = od.find(key);
    if (it == od.end()) return abort(index, sub, 0x06020000);
    const auto &v = it->second;
    if (v.size() <= 4 && forceSegmented.count(key) == 0) {
      // Bits 2-3 count unused data bytes: 2 bytes give 0x43 | (2 << 2) = 0x4B.
      std::array<std::uint8_t, 8> r{static_cast<std::uint8_t>(0x43 | ((4 - v.size()) << 2)), b[1],
                                    b[2], sub};
      for (std::size_t i = 0; i < v.size(); ++i)
        r[4 + i] = v[i];
      return answer(r);
    }
    upload_ = v;
    uploadOffset_ = 0;
    toggle_ = false;
    auto n = static_cast<std::uint32_t>(v.size());
    return answer({0x41, b[1], b[2], sub, static_cast<std::uint8_t>(n),
                   static_cast<std::uint8_t>(n >> 8), 0, 0});
  }
  if (ccs == 3) {  // upload segment
    // Example: the 20-byte name goes as 7, 7 and 6 bytes; the last header is echoed toggle | (1 <<
    // 1) | 1.
    std::size_t count = std::min<std::size_t>(7, upload_.size() - uploadOffset_);
    bool last = uploadOffset_ + count >= upload_.size();
    std::array<std::uint8_t, 8> r{};
    r[0] = static_cast<std::uint8_t>((b[0] & 0x10) | ((7 - count) << 1) | (last ? 1 : 0));
    for (std::size_t i = 0; i < count; ++i)
      r[1 + i] = upload_[uploadOffset_ + i];
    uploadOffset_ += count;
    return answer(r);
  }
  if (ccs == 1) {  // initiate download
    if (auto a = aborts.find(key); a != aborts.end()) return abort(index, sub, a->second);
    if (readOnly.count(key) != 0) return abort(index, sub, 0x06010002);
    if ((b[0] & 0x02) != 0) {
      // 0x2F gives 1 byte, 0x23 (size bit set, n = 0) gives 4.
      std::size_t n = (b[0] & 0x01) != 0 ? 4 - ((b[0] >> 2) & 3) : 4;
      std::vector<std::uint8_t> v(b.begin() + 4, b.begin() + 4 + static_cast<long>(n));
      std::uint32_t value = 0;
      for (std::size_t i = 0; i < n; ++i)
        value |= std::uint32_t{v[i]} << (8 * i);
      if (auto r = refusedValues.find({key, value}); r != refusedValues.end()) {
        return abort(index, sub, r->second);
      }
      od[key] = v;
      writes.push_back({key, v});
      return answer({0x60, b[1], b[2], sub, 0, 0, 0, 0});
    }
    // The announced size is not checked; the object is written only when the segment with bit 0
    // set arrives.
    downloadKey_ = key;
    download_.clear();
    return answer({0x60, b[1], b[2], sub, 0, 0, 0, 0});
  }
  if (ccs == 0) {  // download segment
    std::size_t count = 7 - ((b[0] >> 1) & 7);
    download_.insert(download_.end(), b.begin() + 1, b.begin() + 1 + static_cast<long>(count));
    if ((b[0] & 1) != 0) {
      od[downloadKey_] = download_;
      writes.push_back({downloadKey_, download_});
    }
    return answer({static_cast<std::uint8_t>(0x20 | (b[0] & 0x10)), 0, 0, 0, 0, 0, 0, 0});
  }
  abort(index, sub, 0x05040001);
}

}  // namespace hvx::testing
