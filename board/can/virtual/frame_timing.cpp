#include "can/virtual/frame_timing.h"

#include <vector>

namespace hvx::can {

namespace {

void appendBits(std::vector<bool> &bits, std::uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i)
    bits.push_back(((value >> i) & 1U) != 0);
}

std::uint16_t crc15(const std::vector<bool> &bits) {
  std::uint16_t crc = 0;
  for (bool bit : bits) {
    bool next = bit ^ (((crc >> 14) & 1U) != 0);
    crc = static_cast<std::uint16_t>((crc << 1) & 0x7FFF);
    if (next) crc ^= 0x4599;
  }
  return crc;
}

// The part of the frame that is bit-stuffed: start of frame to the CRC.
std::vector<bool> stuffedSection(const CanFrame &frame) {
  std::vector<bool> bits;
  std::uint8_t dlc = frame.dlc > 8 ? 8 : frame.dlc;
  bits.push_back(false);  // start of frame
  if (frame.extended) {
    appendBits(bits, (frame.id >> 18) & 0x7FF, 11);
    bits.push_back(true);  // SRR
    bits.push_back(true);  // IDE
    appendBits(bits, frame.id & 0x3FFFF, 18);
    bits.push_back(frame.rtr);
    bits.push_back(false);  // r1
    bits.push_back(false);  // r0
  } else {
    appendBits(bits, frame.id & 0x7FF, 11);
    bits.push_back(frame.rtr);
    bits.push_back(false);  // IDE
    bits.push_back(false);  // r0
  }
  appendBits(bits, dlc, 4);
  if (!frame.rtr) {
    for (int i = 0; i < dlc; ++i)
      appendBits(bits, frame.data[i], 8);
  }
  appendBits(bits, crc15(bits), 15);
  return bits;
}

int stuffBits(const std::vector<bool> &bits) {
  int stuffed = 0;
  int run = 0;
  bool last = false;
  for (std::size_t i = 0; i < bits.size(); ++i) {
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
  std::vector<bool> bits = stuffedSection(frame);
  return static_cast<int>(bits.size()) + stuffBits(bits) + kTrailerBits;
}

Micros frameDuration(const CanFrame &frame, std::uint32_t bitsPerSecond) {
  if (bitsPerSecond == 0) return 0;
  std::int64_t bits = frameBits(frame);
  return (bits * 1'000'000 + bitsPerSecond - 1) / bitsPerSecond;
}

}  // namespace hvx::can
