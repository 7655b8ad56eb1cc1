// Number conversion of user-typed text. A text that does not convert throws
// ConversionError, whose message is the application's standard text; the
// application object shows it through the error dialog and the handler ends
// before anything is sent.
#ifndef HVX_UTILITY_DIALOGS_CONVERSION_H
#define HVX_UTILITY_DIALOGS_CONVERSION_H

#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace hvx {

class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const QString &text);
};

// "'%s' is not a valid integer value" for the text converted.
QString conversionErrorText(const QString &text);

// Decimal, or hexadecimal with a "0x" / "$" prefix; surrounding spaces are not
// allowed. The value must fit in 32 signed bits.
int32_t strToInt(const QString &text);

// A typed field's number is read by typedInRange (field_range.h), which
// also checks it against the field's range.

// Runs a handler that converts typed text. A ConversionError ends it and is
// shown through the application's error dialog, so it never unwinds through
// Qt's event delivery. False when that happened.
bool runConverting(const std::function<void()> &handler);

}  // namespace hvx

#endif
