/*
 * Edits, checks and converts SDO request and response lines. isAcceptedText and filteredText keep
 * input fields to hex digits, with spaces allowed where the kind permits. composeRequest
 * normalises index, sub-index and length to 4, 2 and 2 digits and scans the data into bytes. It
 * reports the first field that is not a number, or data longer than kMaxRequestBytes.
 * formatRequestLine writes the fixed-column request line, and parseRequestLine reads it back,
 * locating each field relative to the first '-' and ':'. formatResponseLine builds response lines,
 * and lineWidth and listExtent apply 6.5 pixels per character.
 */
#include "formatters/sdo_lines.h"

#include <algorithm>

#include "model/text_list.h"

namespace hvx::sdo {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int hexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  return -1;
}

void appendHexByte(QString &out, std::uint8_t value) {
  out.append(QLatin1Char(kHexDigits[value >> 4]));
  out.append(QLatin1Char(kHexDigits[value & 0x0F]));
}

// 1-based position of the first `ch` among all characters but the last; the
// line's length when there is none.
qsizetype firstPosition(QStringView line, QChar ch) {
  // The last character is never matched, so a line ending in `ch` gives the line's length.
  for (qsizetype i = 0; i + 1 < line.size(); ++i) {
    if (line[i] == ch) return i + 1;
  }
  return line.size();
}

// `count` characters from the 1-based position `start`, only those that lie
// inside the line.
QString piece(QStringView line, qsizetype start, qsizetype count) {
  // Parts outside the line are dropped: start -2 with count 4 covers positions -3 to 1, which
  // clamp to 0 and 1, giving one character.
  qsizetype from = start - 1;
  qsizetype to = from + std::max<qsizetype>(count, 0);
  from = std::clamp<qsizetype>(from, 0, line.size());
  to = std::clamp<qsizetype>(to, from, line.size());
  return line.mid(from, to - from).toString();
}

}  // namespace

QString tooManyBytesText() {
  return QStringLiteral("Data holds more than %1 bytes; an SDO request carries at most %1 bytes")
      .arg(kMaxRequestBytes);
}

bool isAcceptedText(QStringView text, HexInput kind) {
  for (QChar c : text) {
    if (hexValue(c) >= 0) continue;
    if (kind == HexInput::DigitsAndSpace && c == QLatin1Char(' ')) continue;
    return false;
  }
  return true;
}

QString filteredText(const QString &text, const QString &lastAccepted, HexInput kind) {
  // A refused text falls back to the last accepted one, or to empty when that is refused too.
  if (isAcceptedText(text, kind)) return text;
  // Restoring a last text that is itself refused would be refused again for ever.
  return isAcceptedText(lastAccepted, kind) ? lastAccepted : QString();
}

std::optional<QString> normaliseHex(const QString &text, int digits) {
  // Empty input means zero: with 4 digits it gives "0000".
  if (text.isEmpty()) return QString(digits, QLatin1Char('0'));
  if (!isAcceptedText(text, HexInput::Digits)) return std::nullopt;
  // Only the low `digits` digits matter: the field keeps the number's low bits.
  QString low;
  // "12345" with 4 digits keeps "2345"; "a" becomes "A", then "000A". kHexDigits makes every digit
  // upper case.
  for (qsizetype i = std::max<qsizetype>(0, text.size() - digits); i < text.size(); ++i)
    low.append(QLatin1Char(kHexDigits[hexValue(text[i])]));
  return low.rightJustified(digits, QLatin1Char('0'));
}

QString trimSpaces(const QString &text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  while (from < to && text[from] == QLatin1Char(' '))
    ++from;
  while (to > from && text[to - 1] == QLatin1Char(' '))
    --to;
  return text.mid(from, to - from);
}

std::vector<std::uint8_t> scanDataBytes(QStringView text) {
  std::vector<std::uint8_t> bytes;
  // Adjacent hex digits pair into a byte, a lone digit becomes a byte of its own, and other
  // characters are skipped: "1 23 4" gives 01 23 04, and "123" gives 12 03.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int high = hexValue(text[i]);
    if (high < 0) continue;
    const int low = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
    if (low >= 0) {
      bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
      ++i;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high));
    }
  }
  return bytes;
}

QString formatDataBytes(const std::uint8_t *bytes, std::size_t count) {
  QString text;
  text.reserve(static_cast<qsizetype>(count * 3));
  for (std::size_t i = 0; i < count; ++i) {
    if (i) text.append(QLatin1Char(' '));
    appendHexByte(text, bytes[i]);
  }
  return text;
}

Composed composeRequest(const Fields &fields) {
  Composed out;
  Request &r = out.request;
  r.fields = fields;
  // The data is only trimmed here; index, sub-index and length are overwritten below with their
  // normalised forms.
  r.fields.data = trimSpaces(fields.data);
  struct Step {
    const QString &in;
    QString &out;
    int digits;
  };
  const Step steps[] = {{fields.index, r.fields.index, 4},
                        {fields.subIndex, r.fields.subIndex, 2},
                        {fields.len, r.fields.len, 2}};
  for (const Step &s : steps) {
    const std::optional<QString> normal = normaliseHex(s.in, s.digits);
    // Stops at the first field that is not hex. badText holds that field, later fields keep their
    // raw text, and the numeric members are left unset.
    if (!normal) {
      out.problem = RequestProblem::NotANumber;
      out.badText = s.in;
      return out;
    }
    s.out = *normal;
  }
  r.index = static_cast<std::uint16_t>(r.fields.index.toUInt(nullptr, 16));
  r.subIndex = static_cast<std::uint8_t>(r.fields.subIndex.toUInt(nullptr, 16));
  r.len = static_cast<std::uint8_t>(r.fields.len.toUInt(nullptr, 16));
  r.bytes = scanDataBytes(r.fields.data);
  // Too many bytes is reported, but the request is still returned fully filled.
  if (r.bytes.size() > static_cast<std::size_t>(kMaxRequestBytes))
    out.problem = RequestProblem::TooManyBytes;
  return out;
}

QString dataForLength(const std::vector<std::uint8_t> &bytes, int len) {
  // Pads with zeros or cuts to len: bytes 01 02 with len 4 give "01 02 00 00"; a negative len
  // gives an empty string.
  std::vector<std::uint8_t> shown(static_cast<std::size_t>(std::max(len, 0)), 0);
  std::copy_n(bytes.begin(), std::min(bytes.size(), shown.size()), shown.begin());
  return formatDataBytes(shown.data(), shown.size());
}

QString dataAsSent(const std::vector<std::uint8_t> &bytes) {
  // A request with no data is shown as "00".
  if (bytes.empty()) return QStringLiteral("00");
  return formatDataBytes(bytes.data(), bytes.size());
}

QString formatRequestLine(const Fields &f) {
  // A length of 0 marks a read, whose line shows "XX" in place of data. The prefixes differ in
  // width ("R  " and "W "), and parseRequestLine copes with both because it measures from the '-'.
  const bool read = f.len.toUInt(nullptr, 16) == 0;
  if (read) {
    return QStringLiteral("R  ") + f.index + QStringLiteral("  ") + f.subIndex +
           QStringLiteral("  ") + f.len + QStringLiteral(" - XX :") + f.description;
  }
  return QStringLiteral("W ") + f.index + QStringLiteral("  ") + f.subIndex + QStringLiteral("  ") +
         f.len + QStringLiteral(" - ") + f.data + QStringLiteral(" :") + f.description;
}

Fields parseRequestLine(QStringView line) {
  const qsizetype d = firstPosition(line, QLatin1Char('-'));
  const qsizetype c = firstPosition(line, QLatin1Char(':'));
  Fields f;
  // For "W 1017  00  02 - 0A 00 :desc", d is 16, so index starts at 3, sub-index at 9 and length
  // at 13. c is 24, so the data is 24 - 16 - 3 = 5 characters from 18: "0A 00".
  f.index = piece(line, d - 13, 4);
  f.subIndex = piece(line, d - 7, 2);
  f.len = piece(line, d - 3, 2);
  const QString data = piece(line, d + 2, c - d - 3);
  // The "XX" of a read line becomes empty data.
  f.data = data.startsWith(QLatin1Char('X')) ? QString() : data;
  f.description = piece(line, c + 1, line.size());
  return f;
}

QString formatResponseLine(std::uint32_t number, const QString &index, const QString &subIndex,
                           std::uint16_t length, const std::uint8_t *data, std::size_t capacity) {
  // The number is seven decimal digits, zero padded: 42 gives "0000042  ".
  QString line = QStringLiteral("%1  ").arg(number, 7, 10, QLatin1Char('0'));
  line += index + QStringLiteral("  ") + subIndex + QStringLiteral("  ");
  line += QStringLiteral("%1").arg(length, 2, 16, QLatin1Char('0')).toUpper();
  line += QStringLiteral(" - ");
  // At least one byte is shown even for length 0, and never more than capacity: length 12 with
  // capacity 8 shows 8 bytes.
  const std::size_t shown = std::min<std::size_t>(std::max<std::size_t>(length, 1), capacity);
  line += formatDataBytes(data, shown);
  return line;
}

int lineWidth(int chars) {
  // 7 characters give 91 / 2 = 45 pixels.
  return chars * 13 / 2;
}

int listExtent(const TextList &list) {
  return lineWidth(list.widestLineChars());
}

}  // namespace hvx::sdo
