/*
 * Parses unsigned numbers as device descriptions write them and checks a DefaultValue against its
 * data type. parseDigits does the base conversion with an overflow check, and parseUnsigned picks
 * the base from the prefix. checkDefault strips any $NODEID term with nodeIdForm and parses the
 * rest through parseUnsigned. It then fits the result to the type's width, sign and BOOLEAN range,
 * and reports the resolved bits when it can.
 */
#include "eds/eds_numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "canopen/cob_ids.h"

namespace hvx::eds {

namespace {

// Empty text, a sign, embedded blanks or any character that is not a digit of the base all give
// nullopt.
std::optional<std::uint64_t> parseDigits(std::string_view digits, unsigned base) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    unsigned d;
    if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    if (d >= base) return std::nullopt;
    // Refuses before multiplying when value*base+d would pass 2^64-1. In base 10 a value of
    // 1844674407370955161 still takes d=5, giving 18446744073709551615, but refuses d=6.
    if (value > (std::numeric_limits<std::uint64_t>::max() - d) / base) return std::nullopt;
    value = value * base + d;
  }
  return value;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

constexpr std::string_view kNodeId = "$NODEID";

// "$NODEID", "$NODEID+n" or "n+$NODEID": the n (0 for the bare form).
struct NodeIdForm {
  bool present = false;
  std::string_view offset;
};

// The prefix form is tried first: "$NODEID + 0x180" gives offset "0x180". Otherwise the text after
// the last '+' must be $NODEID, so "0x180+$NODEID" also gives "0x180". Without either form,
// present stays false and the caller parses the whole text as a plain number.
NodeIdForm nodeIdForm(std::string_view text) {
  NodeIdForm f;
  if (text.size() >= kNodeId.size() && equalsNoCase(text.substr(0, kNodeId.size()), kNodeId)) {
    f.present = true;
    std::string_view rest = trimmed(text.substr(kNodeId.size()));
    if (rest.empty()) {
      f.offset = "0";
    } else if (rest.front() == '+') {
      f.offset = trimmed(rest.substr(1));
    } else {
      f.offset = rest;  // not a number: refused by the caller
    }
    return f;
  }
  const std::size_t plus = text.rfind('+');
  if (plus != std::string_view::npos && equalsNoCase(trimmed(text.substr(plus + 1)), kNodeId)) {
    f.present = true;
    f.offset = trimmed(text.substr(0, plus));
  }
  return f;
}

}  // namespace

std::optional<std::uint64_t> parseHex(std::string_view digits) {
  return parseDigits(digits, 16);
}

std::optional<std::uint64_t> parseDecimal(std::string_view digits) {
  return parseDigits(digits, 10);
}

std::optional<std::uint64_t> parseUnsigned(std::string_view text) {
  text = trimmed(text);
  // "0" alone reads as decimal 0, while "0x" alone and "08" both fail in the octal branch.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return parseDigits(text.substr(2), 16);
  }
  if (text.size() > 1 && text[0] == '0') return parseDigits(text.substr(1), 8);
  return parseDigits(text, 10);
}

DefaultCheck checkDefault(std::string_view text, const DataTypeInfo &type,
                          std::optional<std::uint8_t> nodeId) {
  DefaultCheck r;
  text = trimmed(text);
  const unsigned bits = type.bytes * 8u;
  // All ones over the type's width, e.g. 0xFF for a one-byte type. A width of 64 takes its own
  // branch because shifting by 64 is undefined.
  const std::uint64_t mask = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  switch (type.kind) {
    case TypeKind::Boolean:
    case TypeKind::Unsigned:
    case TypeKind::Signed: {
      const NodeIdForm form = nodeIdForm(text);
      const bool negative = !form.present && !text.empty() && text.front() == '-';
      const std::optional<std::uint64_t> n = parseUnsigned(form.present ? form.offset
                                                           : negative   ? text.substr(1)
                                                                        : text);
      if (!n) return r;
      if (negative) {
        // Down to the type's smallest value, stored as its bit pattern.
        if (type.kind != TypeKind::Signed || *n > (std::uint64_t{1} << (bits - 1))) return r;
        r.ok = true;
        r.number = (~*n + 1) & mask;
        return r;
      }
      // With $NODEID the largest node id must still fit.
      const std::uint64_t highest = form.present ? *n + canopen::kMaxNodeId : *n;
      // A positive value is held only to the mask, so a signed type also takes its bit pattern,
      // such as 0xFF for a one-byte type.
      if (highest < *n || highest > mask) return r;
      if (type.kind == TypeKind::Boolean && highest > 1) return r;
      r.ok = true;
      if (!form.present) {
        r.number = *n;
      } else if (nodeId) {
        r.number = *n + *nodeId;
      }
      return r;
    }
    case TypeKind::Real: {
      // from_chars: the decimal point whatever the locale.
      double v = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
          !std::isfinite(v))
        return r;
      // A four-byte REAL is held to float's finite range, so "1e39" fails there but passes at
      // eight bytes. No number is reported for reals.
      if (type.bytes == 4 && std::fabs(v) > std::numeric_limits<float>::max()) return r;
      r.ok = true;
      return r;
    }
    default:
      r.ok = true;
      return r;
  }
}

}  // namespace hvx::eds
