/*
 * Turns raw SDO reply bytes into short text. describeResponse first checks whether an 8-byte reply
 * repeats the requested index and sub-index. If it does, an abort is reported by its code, and a
 * write counts as confirmed only by a download response. For a read, the entry's data type comes
 * from the description, and the value bytes are either picked out of an expedited upload or taken
 * whole. formatValue then renders them by type kind, using the little-endian and text helpers.
 */
#include "eds/response_decoding.h"

#include <cstdio>
#include <cstring>

#include "canopen/sdo.h"
#include "eds/abort_codes.h"

namespace hvx::eds {

namespace {

// Longest text shown of a string value.
constexpr std::size_t kShownText = 200;

// Assembles at most eight bytes, lowest first: the bytes E8 03 give 1000, and an n beyond 8 reads
// no further.
std::uint64_t littleEndian(const std::uint8_t *bytes, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n && i < 8; ++i)
    v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  return v;
}

void appendEscaped(std::string &out, std::uint32_t c) {
  if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
    out += static_cast<char>(c);
    return;
  }
  char hex[12];
  if (c == '"' || c == '\\') {
    out += '\\';
    out += static_cast<char>(c);
  } else if (c < 0x100) {
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
    out += hex;
  } else {
    std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
    out += hex;
  }
}

// Trailing zero units are dropped, then at most kShownText units are shown. For example, the bytes
// 41 42 00 00 give AB in quotes, and a 300-unit string ends in an ellipsis after its closing
// quote.
std::string quotedText(const std::uint8_t *bytes, std::size_t n, bool utf16) {
  const std::size_t unit = utf16 ? 2 : 1;
  std::size_t units = n / unit;
  // Devices pad strings with NUL.
  while (units > 0 && littleEndian(bytes + (units - 1) * unit, unit) == 0)
    --units;
  std::string out = "\"";
  for (std::size_t i = 0; i < units && i < kShownText; ++i)
    appendEscaped(out, static_cast<std::uint32_t>(littleEndian(bytes + i * unit, unit)));
  out += units > kShownText ? "\"..." : "\"";
  return out;
}

// The low 28 bits of the first four bytes are milliseconds and the next two bytes are days. For
// example, 3723004 ms prints as 01:02:03.004.
std::string timeText(const std::uint8_t *bytes) {
  const auto ms = static_cast<unsigned>(littleEndian(bytes, 4) & 0x0FFFFFFF);
  const auto days = static_cast<unsigned>(littleEndian(bytes + 4, 2));
  char text[64];
  std::snprintf(text, sizeof text, "%u days %02u:%02u:%02u.%03u", days, ms / 3600000,
                ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
  return text;
}

}  // namespace

std::string formatValue(const DataTypeInfo &type, const std::uint8_t *bytes, std::size_t size) {
  if (size < type.bytes) return "";
  char text[64];
  switch (type.kind) {
    case TypeKind::Boolean:
      return bytes[0] != 0 ? "TRUE" : "FALSE";
    case TypeKind::Unsigned: {
      const std::uint64_t v = littleEndian(bytes, type.bytes);
      std::snprintf(text, sizeof text, "%llu (0x%0*llX)", static_cast<unsigned long long>(v),
                    type.bytes * 2, static_cast<unsigned long long>(v));
      return text;
    }
    case TypeKind::Signed: {
      std::uint64_t v = littleEndian(bytes, type.bytes);
      const unsigned bits = type.bytes * 8u;
      // Sign extension from the type's width: a 2-byte 0xFFFE has bit 15 set, so the upper 48 bits
      // are filled and it prints -2. An 8-byte value needs no extension.
      if (bits < 64 && (v >> (bits - 1)) & 1) v |= ~std::uint64_t{0} << bits;
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v));
      return text;
    }
    case TypeKind::Real: {
      double v;
      if (type.bytes == 4) {
        float f;
        std::memcpy(&f, bytes, 4);
        v = f;
      } else {
        std::memcpy(&v, bytes, 8);
      }
      // Seven significant digits are printed for a 4-byte real and fifteen for an 8-byte one.
      std::snprintf(text, sizeof text, "%.*g", type.bytes == 4 ? 7 : 15, v);
      return text;
    }
    case TypeKind::Text:
      return quotedText(bytes, size, false);
    case TypeKind::Unicode:
      return quotedText(bytes, size, true);
    case TypeKind::Time:
      return timeText(bytes);
    case TypeKind::Octets:
    case TypeKind::Domain:
      break;
  }
  // Octet strings and domains get no rendering, only their length, such as "3 bytes" or "1 byte".
  return std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

std::string describeResponse(const DeviceDescription *description, std::uint16_t index,
                             std::uint8_t subIndex, bool write, const std::uint8_t *bytes,
                             std::size_t size) {
  // A reply shorter than 8 bytes never counts as repeating the address, so a segmented upload's
  // short value is taken as value bytes.
  const bool repeatsAddress =
      size >= 8 && littleEndian(bytes + 1, 2) == index && bytes[3] == subIndex;
  if (repeatsAddress && canopen::sdo::isAbort(bytes[0])) {
    const auto code =
        static_cast<std::uint32_t>(littleEndian(bytes + canopen::sdo::kDataOffset, 4));
    char text[32];
    std::snprintf(text, sizeof text, "abort 0x%08X", code);
    const char *meaning = abortMeaning(code);
    return meaning ? std::string(text) + ": " + meaning : std::string(text);
  }
  if (write) {
    return repeatsAddress && bytes[0] == canopen::sdo::kScsInitiateDownload ? "written" : "";
  }

  const Entry *entry = description ? description->entry(index, subIndex) : nullptr;
  const DataTypeInfo *type = entry ? basicType(entry->dataType) : nullptr;
  if (type == nullptr) return "";
  const std::uint8_t *value = bytes;
  std::size_t length = size;
  // An expedited upload response: up to four value bytes after the address;
  // otherwise the bytes are the value.
  namespace sdo = canopen::sdo;
  if (repeatsAddress && sdo::specifier(bytes[0]) == sdo::kScsInitiateUpload &&
      sdo::isExpedited(bytes[0])) {
    value = bytes + sdo::kDataOffset;
    // The size comes from the command byte. A 4-byte type sent with two bytes therefore leaves
    // formatValue too few bytes, and the whole description is empty.
    length = sdo::expeditedDataSize(bytes[0]);
  }
  const std::string text = formatValue(*type, value, length);
  return text.empty() ? "" : std::string(type->name) + " " + text;
}

}  // namespace hvx::eds
