/*
 * Checks and formats the text of hex value fields; filteredHexText relies on isHexText for both
 * the typed text and the restore text.
 */
#include "aiao/hex_field.h"

namespace hvx::aiao {

namespace {

// Only ASCII digits and letters count, because QChar compares by code point.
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

QString fourHexDigits(std::uint16_t value) {
  return QString::asprintf("%04X", value);
}

}  // namespace hvx::aiao
