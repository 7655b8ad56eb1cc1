// The range of every typed number field, and the one check they all go
// through before anything is sent: text that is not a number gets the
// conversion error's text, a number outside the field's range a text naming
// the field, the value and the range ("Guard time must be 0 to 65535 ms;
// 70000 is out of range"). Either way one box, and the handler ends.
#ifndef HVX_UTILITY_DIALOGS_FIELD_RANGE_H
#define HVX_UTILITY_DIALOGS_FIELD_RANGE_H

#include <QString>
#include <cstdint>
#include <optional>

#include "canopen/cob_ids.h"

namespace hvx {

// How a field's text is read: decimal as strToInt reads it, or hexadecimal
// digits typed without prefix.
enum class Radix { Decimal, Hex };

struct FieldRange {
  const char *name;  // starts the refusal text: "Guard time"
  std::int64_t min;
  std::int64_t max;
  Radix radix;
  const char *unit;  // after the range, "" for none
  int digits;        // hex fields: digits the bounds are written with
};

namespace ranges {

inline constexpr FieldRange kGuardTime{"Guard time", 0, 65535, Radix::Decimal, "ms", 0};
inline constexpr FieldRange kTxType{"Transmission type", 0, 0xFF, Radix::Hex, "", 2};
inline constexpr FieldRange kEventTimer{"Event timer", 0, 65535, Radix::Decimal, "ms", 0};
// COB-IDs: the 11-bit identifiers. Which of them CiA 301 keeps for other
// services is the slave's to judge, as a real device would.
inline constexpr FieldRange kPdoCobId{"PDO COB-ID", 1, canopen::kMaxCobId, Radix::Hex, "", 3};
inline constexpr FieldRange kSyncCobId{"SYNC COB-ID", 1, canopen::kMaxCobId, Radix::Hex, "", 3};
inline constexpr FieldRange kEmcyCobId{"EMCY COB-ID", 1, canopen::kMaxCobId, Radix::Hex, "", 3};
// The library takes the period in 0.1 ms as 32 bits.
inline constexpr FieldRange kSyncPeriod{"SYNC period",  0,    0xFFFFFFFFLL / 10,
                                        Radix::Decimal, "ms", 0};
inline constexpr FieldRange kDiRefresh{"DI refresh time", 0, 65535, Radix::Decimal, "ms", 0};
inline constexpr FieldRange kAiRefresh{"AI refresh time", 0, 65535, Radix::Decimal, "ms", 0};
inline constexpr FieldRange kDataByte{"Data byte", 0, 0xFF, Radix::Hex, "", 2};
inline constexpr FieldRange kAoValue{"AO value", 0, 0xFFFF, Radix::Hex, "", 4};
inline constexpr FieldRange kSdoIndex{"Index", 0, 0xFFFF, Radix::Hex, "", 4};
inline constexpr FieldRange kSdoSubIndex{"SubIndex", 0, 0xFF, Radix::Hex, "", 2};
inline constexpr FieldRange kSdoLength{"Len", 0, 0xFF, Radix::Hex, "", 2};

}  // namespace ranges

// "0 to 65535 ms", "001 to 7FF (hex)".
QString rangeText(const FieldRange &range);
// The short form for a field's placeholder: "0-65535", "001-7FF".
QString rangeShortText(const FieldRange &range);
// "Guard time: 0 to 65535 ms", the field's tooltip.
QString rangeHint(const FieldRange &range);
// "Guard time must be 0 to 65535 ms; 70000 is out of range".
QString outOfRangeText(const FieldRange &range, const QString &typed);

// What typed text holds: a value in range, or the text of the one box that
// refuses it (the conversion error's text or the range text).
struct TypedNumber {
  std::optional<std::int64_t> value;
  QString refusal;
};
// A hex field's text is read as "0x" + text, so that its conversion error
// names what was converted, as before. Numbers of any length are numbers:
// a long one is out of range, not "not a valid integer value".
TypedNumber readTyped(const QString &text, const FieldRange &range);

// readTyped for a handler: a refused text is shown through the application's
// error dialog and gives nullopt, so nothing is sent.
std::optional<std::int64_t> typedInRange(const QString &text, const FieldRange &range);

}  // namespace hvx

#endif
