// SDO protocol (CiA 301 7.2.4.3): command specifiers and the fields of the
// first byte of an SDO frame. A frame is always 8 bytes: command, index low,
// index high, sub-index, 4 data bytes (segments: command + 7 data bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace hvx::canopen::sdo {

inline constexpr std::size_t kFrameSize = 8;
inline constexpr std::size_t kExpeditedMax = 4;  // data bytes of an expedited transfer
inline constexpr std::size_t kSegmentMax = 7;    // data bytes of one segment
inline constexpr std::size_t kIndexOffset = 1;   // index, low byte first
inline constexpr std::size_t kSubIndexOffset = 3;
inline constexpr std::size_t kDataOffset = 4;  // first data byte of an initiate frame

// The command specifier: bits 5-7 of byte 0.
inline constexpr std::uint8_t kSpecifierMask = 0xE0;
constexpr std::uint8_t specifier(std::uint8_t command) {
  return command & kSpecifierMask;
}

// Client command specifiers (ccs << 5).
inline constexpr std::uint8_t kCcsDownloadSegment = 0x00;
inline constexpr std::uint8_t kCcsInitiateDownload = 0x20;
inline constexpr std::uint8_t kCcsInitiateUpload = 0x40;
inline constexpr std::uint8_t kCcsUploadSegment = 0x60;
// Server command specifiers (scs << 5).
inline constexpr std::uint8_t kScsUploadSegment = 0x00;
inline constexpr std::uint8_t kScsDownloadSegment = 0x20;
inline constexpr std::uint8_t kScsInitiateUpload = 0x40;
inline constexpr std::uint8_t kScsInitiateDownload = 0x60;
// Either side.
inline constexpr std::uint8_t kAbort = 0x80;
constexpr bool isAbort(std::uint8_t command) {
  return command == kAbort;
}

// Initiate frames: e (bit 1) expedited, s (bit 0) size indicated, n (bits 2-3)
// the bytes of the four that carry no data.
inline constexpr std::uint8_t kExpedited = 0x02;
inline constexpr std::uint8_t kSizeIndicated = 0x01;
constexpr bool isExpedited(std::uint8_t command) {
  return command & kExpedited;
}
constexpr bool sizeIndicated(std::uint8_t command) {
  return command & kSizeIndicated;
}
constexpr std::size_t expeditedSize(std::uint8_t command) {
  return kExpeditedMax - ((command >> 2) & 0x03);
}
// The data bytes an expedited initiate frame carries: its size when indicated,
// else all four.
constexpr std::size_t expeditedDataSize(std::uint8_t command) {
  return sizeIndicated(command) ? expeditedSize(command) : kExpeditedMax;
}
// The command byte of an expedited initiate frame with `size` (1..4) bytes.
constexpr std::uint8_t expeditedCommand(std::uint8_t specifierBits, std::size_t size) {
  return static_cast<std::uint8_t>(specifierBits | kExpedited | kSizeIndicated |
                                   ((kExpeditedMax - size) << 2));
}

// Segments: t (bit 4) toggle, n (bits 1-3) bytes of the seven that carry no
// data, c (bit 0) last segment.
inline constexpr std::uint8_t kToggle = 0x10;
inline constexpr std::uint8_t kLastSegment = 0x01;
constexpr std::uint8_t toggleOf(std::uint8_t command) {
  return command & kToggle;
}
constexpr bool isLastSegment(std::uint8_t command) {
  return command & kLastSegment;
}
constexpr std::size_t segmentSize(std::uint8_t command) {
  return kSegmentMax - ((command >> 1) & 0x07);
}
constexpr std::uint8_t segmentCommand(std::uint8_t specifierBits, std::uint8_t toggle,
                                      std::size_t size, bool last) {
  return static_cast<std::uint8_t>(specifierBits | toggle | ((kSegmentMax - size) << 1) |
                                   (last ? kLastSegment : 0));
}

}  // namespace hvx::canopen::sdo
