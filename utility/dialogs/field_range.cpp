/*
 * Reads a typed field's text as a 64-bit number, checks it against the field's FieldRange and
 * builds the texts that describe a range or refuse a value. readTyped puts "0x" before a hex
 * field's text and parses it with readNumber. readNumber takes strToInt's syntax but has no length
 * or 32-bit limit, so a too-long number is reported as out of range. typedInRange adds the error
 * box.
 */
#include "dialogs/field_range.h"

#include "dialogs/conversion.h"
#include "dialogs/dialogs.h"

namespace hvx {
namespace {

// Beyond every field's range, and far from overflowing.
constexpr std::int64_t kHuge = std::int64_t{1} << 60;

// The number strToInt would read, without its 32-bit limit: an optional
// sign, "0x" or "$" for hexadecimal, at least one digit. Longer numbers
// saturate at kHuge. nullopt for text that is not a number.
std::optional<std::int64_t> readNumber(const QString &text) {
  QStringView digits(text);
  bool negative = false;
  if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
    negative = digits.startsWith(QLatin1Char('-'));
    digits = digits.mid(1);
  }
  int base = 10;
  if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    base = 16;
    digits = digits.mid(2);
  } else if (digits.startsWith(QLatin1Char('$'))) {
    base = 16;
    digits = digits.mid(1);
  }
  if (digits.isEmpty()) return std::nullopt;
  std::int64_t value = 0;
  for (QChar c : digits) {
    int digit = -1;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digit = c.unicode() - '0';
    if (base == 16 && c >= QLatin1Char('a') && c <= QLatin1Char('f'))
      digit = c.unicode() - 'a' + 10;
    if (base == 16 && c >= QLatin1Char('A') && c <= QLatin1Char('F'))
      digit = c.unicode() - 'A' + 10;
    if (digit < 0) return std::nullopt;
    // The test keeps value * base + digit at or below kHuge. Once saturated, value stays kHuge,
    // because kHuge exceeds (kHuge - digit) / base. So thirty decimal nines read as 2^60, above
    // every field's max.
    value = value > (kHuge - digit) / base ? kHuge : value * base + digit;
  }
  // A saturated negative, -2^60, lies below every field's min.
  return negative ? -value : value;
}

QString bound(const FieldRange &range, std::int64_t value) {
  if (range.radix == Radix::Decimal) return QString::number(value);
  // Hex bounds are zero-padded to range.digits and upper-cased: for kTxType, 0 and 255 become "00"
  // and "FF".
  return QStringLiteral("%1").arg(value, range.digits, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString rangeText(const FieldRange &range) {
  QString text = bound(range, range.min) + QStringLiteral(" to ") + bound(range, range.max);
  if (range.radix == Radix::Hex) text += QStringLiteral(" (hex)");
  // An empty unit has '\0' as its first character, so nothing is appended.
  if (*range.unit) text += QLatin1Char(' ') + QString::fromLatin1(range.unit);
  return text;
}

QString rangeShortText(const FieldRange &range) {
  return bound(range, range.min) + QLatin1Char('-') + bound(range, range.max);
}

QString rangeHint(const FieldRange &range) {
  return QString::fromLatin1(range.name) + QStringLiteral(": ") + rangeText(range);
}

QString outOfRangeText(const FieldRange &range, const QString &typed) {
  return QString::fromLatin1(range.name) + QStringLiteral(" must be ") + rangeText(range) +
         QStringLiteral("; ") + typed + QStringLiteral(" is out of range");
}

TypedNumber readTyped(const QString &text, const FieldRange &range) {
  // A hex field's "1G" is parsed as "0x1G" and fails, and its error text names "0x1G".
  const QString converted = range.radix == Radix::Hex ? QStringLiteral("0x") + text : text;
  const std::optional<std::int64_t> number = readNumber(converted);
  if (!number) return {std::nullopt, conversionErrorText(converted)};
  // The range refusal quotes the text as typed, without the prefix: "Transmission type must be 00
  // to FF (hex); 100 is out of range".
  if (*number < range.min || *number > range.max)
    return {std::nullopt, outOfRangeText(range, text)};
  return {number, QString()};
}

std::optional<std::int64_t> typedInRange(const QString &text, const FieldRange &range) {
  const TypedNumber typed = readTyped(text, range);
  // The box appears only on a refusal; an accepted value returns without one.
  if (!typed.value) dialogs().applicationError(typed.refusal);
  return typed.value;
}

}  // namespace hvx
