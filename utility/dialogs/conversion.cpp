/*
 * Parses integers typed by the user and turns a failed parse into a ConversionError. runConverting
 * catches that error and reports it through the installed dialogs.
 */
#include "dialogs/conversion.h"

#include <climits>

#include "dialogs/dialogs.h"

namespace hvx {

QString conversionErrorText(const QString &text) {
  return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

ConversionError::ConversionError(const QString &text)
    : std::runtime_error(conversionErrorText(text).toStdString()) {}

int32_t strToInt(const QString &text) {
  QString digits = text;
  bool negative = false;
  // The sign is stripped before the base prefix, so "-0x10" gives -16 but "0x-10" fails the digit
  // check.
  if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
    negative = digits.startsWith(QLatin1Char('-'));
    digits.remove(0, 1);
  }
  int base = 10;
  if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    base = 16;
    digits.remove(0, 2);
  } else if (digits.startsWith(QLatin1Char('$'))) {
    base = 16;
    digits.remove(0, 1);
  }
  // No more than 10 digits can reach toLongLong, so the 64-bit parse cannot overflow in either
  // base.
  bool ok = !digits.isEmpty() && digits.size() <= 10;
  for (QChar c : digits) {
    const bool hexLetter = (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !(base == 16 && hexLetter)) ok = false;
  }
  qlonglong value = ok ? digits.toLongLong(&ok, base) : 0;
  if (!ok) throw ConversionError(text);
  if (negative) value = -value;
  // Hex may use all 32 bits and is returned as that bit pattern: "0xFFFFFFFF" gives -1, while
  // decimal 4294967295 throws.
  if (value < INT32_MIN || (base == 10 && value > INT32_MAX) || value > 0xFFFFFFFFLL)
    throw ConversionError(text);
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

bool runConverting(const std::function<void()> &handler) {
  try {
    handler();
    return true;
  } catch (const ConversionError &e) {
    dialogs().applicationError(QString::fromLocal8Bit(e.what()));
    return false;
  }
}

}  // namespace hvx
