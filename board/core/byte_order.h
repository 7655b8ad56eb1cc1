// Little-endian fields, the byte order of CANopen and of the firmware's
// command frames and replies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hvx::bytes {

inline std::uint16_t le16(const std::uint8_t *p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t le32(const std::uint8_t *p) {
  return le16(p) | (static_cast<std::uint32_t>(le16(p + 2)) << 16);
}
// The field at byte `at` of a frame the caller has checked is long enough.
inline std::uint16_t le16(const std::vector<std::uint8_t> &f, std::size_t at) {
  return le16(f.data() + at);
}
inline std::uint32_t le32(const std::vector<std::uint8_t> &f, std::size_t at) {
  return le32(f.data() + at);
}

// The value of up to four bytes (an SDO value shorter than four is zero-extended).
inline std::uint32_t leValue(const std::vector<std::uint8_t> &data) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < data.size() && i < 4; ++i)
    v |= static_cast<std::uint32_t>(data[i]) << (8 * i);
  return v;
}

inline void putLe16(std::vector<std::uint8_t> &out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void putLe32(std::vector<std::uint8_t> &out, std::uint32_t v) {
  putLe16(out, static_cast<std::uint16_t>(v));
  putLe16(out, static_cast<std::uint16_t>(v >> 16));
}
inline std::vector<std::uint8_t> le32Bytes(std::uint32_t v) {
  std::vector<std::uint8_t> out;
  putLe32(out, v);
  return out;
}

}  // namespace hvx::bytes
