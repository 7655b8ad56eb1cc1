#include "aiao/hex_field.h"

#include "dialogs/conversion.h"

namespace hvx::aiao {

namespace {

bool isHexDigit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

}  // namespace

bool isHexText(const QString &text) {
  for (QChar c : text) {
    if (!isHexDigit(c)) return false;
  }
  return true;
}

QString filteredHexText(const QString &typed, const QString &restoreText) {
  if (isHexText(typed)) return typed;
  return isHexText(restoreText) ? restoreText : QString();
}

std::uint16_t hexFieldValue(const QString &text) {
  // strToInt takes at most 32 signed bits; a longer hex text is not a number
  // here either, only its low 16 bits would be used.
  return static_cast<std::uint16_t>(strToInt(QStringLiteral("0x") + text) & 0xFFFF);
}

QString fourHexDigits(std::uint16_t value) {
  return QString::asprintf("%04X", value);
}

}  // namespace hvx::aiao
