/*
 * Builds fixed-layout text lines for PDO data, node traffic, EMCY messages and receive history,
 * using uppercase hex. The append functions write into a caller's std::string so longer lines can
 * be built from them; the format functions wrap them and convert once with Latin-1. Data lengths
 * are clamped to kPdoDataBytes.
 */
#include "model/line_format.h"

#include <algorithm>
#include <cstdio>

namespace hvx {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The high nibble comes first; for example, 0x3A gives "3A".
void appendHexByte(std::string &out, std::uint8_t value) {
  out.push_back(kHexDigits[value >> 4]);
  out.push_back(kHexDigits[value & 0x0F]);
}

// "%03X" pads to at least three digits, so 0x80 gives "080" and 0x181 gives "181". A 16-bit value
// needs at most four digits plus the terminator, which fits in 8 bytes.
void appendCobId(std::string &out, std::uint16_t cobId) {
  char text[8];
  const int n = std::snprintf(text, sizeof text, "%03X", static_cast<unsigned>(cobId));
  out.append(text, static_cast<std::size_t>(n));
}

// Clamping keeps every loop over data within kPdoDataBytes bytes.
std::uint8_t clampLength(std::uint8_t length) {
  return std::min<std::uint8_t>(length, kPdoDataBytes);
}

QString toQString(const std::string &text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// high and low are joined into one 64-bit count. It is printed as count/10000, padded to 10
// digits, then a dot and the four-digit remainder; for example, high 0 and low 123456 give
// "0000000012.3456".
void appendTimeStamp(std::string &out, std::uint32_t high, std::uint32_t low) {
  const std::uint64_t units = (static_cast<std::uint64_t>(high) << 32) | low;
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%010llu.%04llu",
                              static_cast<unsigned long long>(units / 10000),
                              static_cast<unsigned long long>(units % 10000));
  out.append(text, static_cast<std::size_t>(n));
}

QString formatTimeStamp(std::uint32_t high, std::uint32_t low) {
  std::string text;
  appendTimeStamp(text, high, low);
  return toQString(text);
}

// A zero length or null data writes "XX". Otherwise every byte, including the last, is followed by
// three spaces; for example, {0x01,0xFF} gives "01   FF   ".
void appendPdoData(std::string &out, std::uint8_t length, const std::uint8_t *data) {
  length = clampLength(length);
  if (length == 0 || data == nullptr) {
    out.append("XX");
    return;
  }
  for (int i = 0; i < length; ++i) {
    appendHexByte(out, data[i]);
    out.append("   ");
  }
}

QString formatPdoData(std::uint8_t length, const std::uint8_t *data) {
  std::string text;
  appendPdoData(text, length, data);
  return toQString(text);
}

void appendTxPdoLine(std::string &out, std::uint32_t high, std::uint32_t low, std::uint8_t length,
                     const std::uint8_t *data) {
  appendTimeStamp(out, high, low);
  out.append("  --  ");
  appendPdoData(out, length, data);
}

QString formatTxPdoLine(std::uint32_t high, std::uint32_t low, std::uint8_t length,
                        const std::uint8_t *data) {
  std::string text;
  appendTxPdoLine(text, high, low, length, data);
  return toQString(text);
}

void appendTxNodeLine(std::string &out, std::uint32_t high, std::uint32_t low, std::uint16_t cobId,
                      std::uint8_t length, const std::uint8_t *data) {
  appendTimeStamp(out, high, low);
  out.append(" -- ");
  appendCobId(out, cobId);
  out.append(" -- ");
  appendPdoData(out, length, data);
}

QString formatTxNodeLine(std::uint32_t high, std::uint32_t low, std::uint16_t cobId,
                         std::uint8_t length, const std::uint8_t *data) {
  std::string text;
  appendTxNodeLine(text, high, low, cobId, length, data);
  return toQString(text);
}

// Always prints kPdoDataBytes bytes, using zeros when data is null. The date fields are printed as
// given, and the 96-byte buffer leaves room for wide integers.
QString formatEmcyLine(std::uint16_t cobId, const std::uint8_t *data, int month, int day, int year,
                       int hour, int minute, int second) {
  std::string text;
  appendCobId(text, cobId);
  text.append(" --");
  for (int i = 0; i < kPdoDataBytes; ++i) {
    text.push_back(' ');
    appendHexByte(text, data ? data[i] : 0);
  }
  char stamp[96];
  const int n = std::snprintf(stamp, sizeof stamp, " -- %02d/%02d/%04d %02d:%02d:%02d", month, day,
                              year, hour, minute, second);
  text.append(stamp, static_cast<std::size_t>(n));
  return toQString(text);
}

QString formatHistoryTime(const QDateTime &time) {
  const QDate date = time.date();
  const QTime clock = time.time();
  return QString::asprintf("%02d/%02d/%04d  %02d:%02d:%02d", date.month(), date.day(), date.year(),
                           clock.hour(), clock.minute(), clock.second());
}

// The clamped length is printed in decimal and each byte is followed by two spaces. The
// description is appended as a QString, so it is not limited to Latin-1.
QString formatRxMessageLine(std::uint16_t cobId, std::uint8_t length, const std::uint8_t *data,
                            const QString &description) {
  length = clampLength(length);
  std::string text;
  appendCobId(text, cobId);
  text.append(" - ");
  text.append(std::to_string(length));
  text.append(" - ");
  for (int i = 0; i < length; ++i) {
    appendHexByte(text, data ? data[i] : 0);
    text.append("  ");
  }
  text.append(" :");
  return toQString(text) + description;
}

// The sequence is zero-padded to four digits (7 gives "0007 - "), and each byte is preceded by a
// space.
QString formatRxHistoryLine(int sequence, std::uint16_t cobId, std::uint8_t length,
                            const std::uint8_t *data, const QString &timeText) {
  length = clampLength(length);
  char head[32];
  const int n = std::snprintf(head, sizeof head, "%04d - ", sequence);
  std::string text(head, static_cast<std::size_t>(n));
  appendCobId(text, cobId);
  text.append(" -");
  for (int i = 0; i < length; ++i) {
    text.push_back(' ');
    appendHexByte(text, data ? data[i] : 0);
  }
  text.append(" - ");
  return toQString(text) + timeText;
}

}  // namespace hvx
