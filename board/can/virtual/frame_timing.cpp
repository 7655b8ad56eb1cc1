#include "can/virtual/frame_timing.h"

#include <array>
#include <cstddef>

namespace hvx::can {

namespace {

// The stuffed section of a frame, at most 1 + 32 + 6 + 64 + 15 = 118 bits
// (extended frame, eight data bytes), kept on the stack: the bus computes it
// for every frame it carries.
class SectionBits {
 public:
  void append(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
      push(((value >> i) & 1U) != 0);
  }
  void push(bool bit) { bits_[size_++] = bit; }
  int size() const { return size_; }
  bool operator[](int i) const { return bits_[static_cast<std::size_t>(i)]; }

 private:
  std::array<bool, 128> bits_{};
  int size_ = 0;
};

std::uint16_t crc15(const SectionBits &bits) {
  std::uint16_t crc = 0;
  for (int i = 0; i < bits.size(); ++i) {
    bool next = bits[i] ^ (((crc >> 14) & 1U) != 0);
    crc = static_cast<std::uint16_t>((crc << 1) & 0x7FFF);
    if (next) crc ^= 0x4599;
  }
  return crc;
}

// The part of the frame that is bit-stuffed: start of frame to the CRC.
void stuffedSection(const CanFrame &frame, SectionBits &bits) {
  std::uint8_t dlc = frame.dlc > 8 ? 8 : frame.dlc;
  bits.push(false);  // start of frame
  if (frame.extended) {
    bits.append((frame.id >> 18) & 0x7FF, 11);
    bits.push(true);  // SRR
    bits.push(true);  // IDE
    bits.append(frame.id & 0x3FFFF, 18);
    bits.push(frame.rtr);
    bits.push(false);  // r1
    bits.push(false);  // r0
  } else {
    bits.append(frame.id & 0x7FF, 11);
    bits.push(frame.rtr);
    bits.push(false);  // IDE
    bits.push(false);  // r0
  }
  bits.append(dlc, 4);
  if (!frame.rtr) {
    for (int i = 0; i < dlc; ++i)
      bits.append(frame.data[i], 8);
  }
  bits.append(crc15(bits), 15);
}

int stuffBits(const SectionBits &bits) {
  int stuffed = 0;
  int run = 0;
  bool last = false;
  for (int i = 0; i < bits.size(); ++i) {
    bool bit = bits[i];
    if (i > 0 && bit == last) {
      ++run;
    } else {
      run = 1;
    }
    last = bit;
    if (run == 5) {
      // A complementary bit is inserted; it starts the next run.
      ++stuffed;
      last = !bit;
      run = 1;
    }
  }
  return stuffed;
}

// CRC delimiter, ACK slot and delimiter, end of frame, intermission.
constexpr int kTrailerBits = 1 + 2 + 7 + 3;

}  // namespace

int frameBitsUnstuffed(const CanFrame &frame) {
  std::uint8_t dlc = frame.dlc > 8 ? 8 : frame.dlc;
  int data = frame.rtr ? 0 : 8 * dlc;
  return (frame.extended ? 67 : 47) + data;
}

int frameBits(const CanFrame &frame) {
  // A node's cyclic or burst PDOs repeat the same frame: remember the last
  // one of each thread (each bus's loop has its own) and count only a new one.
  thread_local CanFrame last{};
  thread_local int lastBits = -1;
  if (lastBits >= 0 && frame == last) return lastBits;
  SectionBits bits;
  stuffedSection(frame, bits);
  last = frame;
  lastBits = bits.size() + stuffBits(bits) + kTrailerBits;
  return lastBits;
}

Micros frameDuration(const CanFrame &frame, std::uint32_t bitsPerSecond) {
  if (bitsPerSecond == 0) return 0;
  std::int64_t bits = frameBits(frame);
  return (bits * 1'000'000 + bitsPerSecond - 1) / bitsPerSecond;
}

}  // namespace hvx::can
