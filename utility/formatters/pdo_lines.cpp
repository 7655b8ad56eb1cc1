/*
 * Formats PDO list lines that start with a COB-ID of at least three hex digits, and reads that
 * COB-ID back from such a line.
 */
#include "formatters/pdo_lines.h"

namespace hvx {

namespace {

bool isHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

}  // namespace

QString pdoListLine(std::uint16_t cobId) {
  // Zero padded to three digits, so 0x80 gives "0x080".
  return QString::asprintf("0x%03X", unsigned{cobId});
}

QString txTypeLine(std::uint16_t cobId, std::uint8_t txType) {
  return QString::asprintf("0x%03X -- %02X", unsigned{cobId}, unsigned{txType});
}

QString eventTimerLine(std::uint16_t cobId, std::uint16_t eventTimerMs) {
  return QString::asprintf("0x%03X -- %u ms", unsigned{cobId}, unsigned{eventTimerMs});
}

std::optional<std::uint16_t> cobIdOfLine(const QString &line) {
  if (!line.startsWith(QLatin1String("0x"))) return std::nullopt;
  // Three digits as a rule; a wider COB-ID keeps all of its digits.
  qsizetype end = 2;
  // Scans at most four hex digits, at positions 2 to 5.
  while (end < line.size() && end < 6 && isHexDigit(line[end]))
    ++end;
  // Fewer than three digits is refused: "0x8" gives nullopt, "0x1A2 -- 01" gives 0x1A2 and
  // "0x1234" gives 0x1234.
  if (end < 5) return std::nullopt;
  return static_cast<std::uint16_t>(line.mid(2, end - 2).toUInt(nullptr, 16));
}

}  // namespace hvx
