/*
 * Makes outside text printable by walking it one UTF-8 sequence at a time: utf8Sequence validates
 * each sequence, isControl picks the ones to escape, and appendEscape writes their bytes as \xNN,
 * while valid printable sequences are copied as they are.
 */
#include "config/printable.h"

#include <cstdint>

namespace hvx::config {

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s` (no overlong
// forms, no surrogates, nothing above U+10FFFF), or 0.
std::size_t utf8Sequence(std::string_view s, std::uint32_t &codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t b0 = byte(0);
  std::size_t length;
  std::uint32_t min;
  if (b0 < 0x80) {
    codePoint = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2, min = 0x80, codePoint = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, min = 0x800, codePoint = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, codePoint = b0 & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the input counts as invalid, so only its lead byte is
  // escaped.
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  // The minimum rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so it returns 0.
  if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return 0;
  }
  return length;
}

bool isControl(std::uint32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

void appendEscape(std::string &out, std::uint8_t b) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0xF];
}

}  // namespace

std::string printable(std::string_view text, std::size_t maxBytes) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint32_t c = 0;
    const std::size_t n = utf8Sequence(text.substr(i), c);
    std::string piece;
    if (n == 0) {
      appendEscape(piece, static_cast<std::uint8_t>(text[i]));
      i += 1;
    } else if (isControl(c)) {
      for (std::size_t k = 0; k < n; ++k)
        appendEscape(piece, static_cast<std::uint8_t>(text[i + k]));
      i += n;
    } else {
      piece.assign(text.substr(i, n));
      i += n;
    }
    // Whole pieces only, so an escape or a character is never split; with the "..." the output can
    // reach maxBytes + 3.
    if (out.size() + piece.size() > maxBytes) {
      out += "...";
      return out;
    }
    out += piece;
  }
  return out;
}

}  // namespace hvx::config
