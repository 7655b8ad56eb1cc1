/*
 * Builds a candump line piece by piece. appendHex writes fixed-width upper-case hex, and
 * appendDecimal writes a decimal zero-padded on the left; together they give the seconds and the
 * six-digit fraction of the stamp.
 */
#include "can/trace/trace_line.h"

#include <charconv>

namespace hvx::can {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendHex(std::string &out, std::uint32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out += kHex[(value >> shift) & 0xF];
}

void appendDecimal(std::string &out, std::int64_t value, int minDigits) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;  // 24 characters hold any 64-bit number
  for (auto n = end - digits; n < minDigits; ++n)
    out += '0';
  out.append(digits, end);
}

}  // namespace

void appendTraceLine(std::string &out, const CanFrame &frame, std::int64_t wallMicros,
                     std::string_view interfaceName) {
  // A negative stamp is written as (0.000000), not with a minus sign.
  if (wallMicros < 0) wallMicros = 0;
  out += '(';
  appendDecimal(out, wallMicros / 1'000'000, 1);
  out += '.';
  appendDecimal(out, wallMicros % 1'000'000, 6);
  out += ") ";
  out += interfaceName;
  out += ' ';
  if (frame.extended) {
    appendHex(out, frame.id & 0x1FFFFFFF, 8);
  } else {
    appendHex(out, frame.id & 0x7FF, 3);
  }
  out += '#';
  // A length code above 8 is clamped, so kHex[length] stays a single digit from 0 to 8 and at most
  // eight data bytes are read.
  const std::uint8_t length = frame.dlc > 8 ? 8 : frame.dlc;
  if (frame.rtr) {
    out += 'R';
    if (length > 0) out += kHex[length];
  } else {
    for (std::uint8_t k = 0; k < length; ++k)
      appendHex(out, frame.data[k], 2);
  }
  out += '\n';
}

}  // namespace hvx::can
