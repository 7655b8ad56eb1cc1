// The text rules of the AI / AO window's output value fields: hexadecimal
// digits only, typed without prefix, four digits shown.
#ifndef HVX_UTILITY_AIAO_HEX_FIELD_H
#define HVX_UTILITY_AIAO_HEX_FIELD_H

#include <QString>

#include <cstdint>

namespace hvx::aiao {

// True when every character is 0-9, A-F or a-f (also for the empty text).
bool isHexText(const QString &text);

// What a field shows after a change: the typed text when it is all hex
// digits, otherwise the restore text. A restore text that is not hex itself
// gives the empty text rather than being restored again and again.
QString filteredHexText(const QString &typed, const QString &restoreText);

// A value as the fields and scale show it: four upper-case hex digits.
QString fourHexDigits(std::uint16_t value);

}  // namespace hvx::aiao

#endif
