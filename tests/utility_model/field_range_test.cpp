// The one check of typed numbers: text that is not a number keeps the
// conversion error's text, a number outside its field's range gets the
// range text, whatever its length or sign; the bounds themselves pass.
#include <gtest/gtest.h>

#include "dialogs/field_range.h"

using namespace hvx;

TEST(FieldRange, NumbersInRangePassOthersAreRefusedWithTheRightText) {
  struct Case {
    const FieldRange &range;
    const char *typed;
    std::int64_t value;   // when accepted
    const char *refusal;  // empty when accepted
  };
  const Case cases[] = {
      {ranges::kGuardTime, "0", 0, ""},
      {ranges::kGuardTime, "65535", 65535, ""},
      {ranges::kGuardTime, "0x1F4", 500, ""},  // decimal fields read as before
      {ranges::kGuardTime, "$10", 16, ""},
      {ranges::kGuardTime, "+7", 7, ""},
      {ranges::kGuardTime, "00070", 70, ""},
      {ranges::kGuardTime, "70000", 0, "Guard time must be 0 to 65535 ms; 70000 is out of range"},
      {ranges::kGuardTime, "-1", 0, "Guard time must be 0 to 65535 ms; -1 is out of range"},
      {ranges::kGuardTime, "0xFFFFFFFF", 0,
       "Guard time must be 0 to 65535 ms; 0xFFFFFFFF is out of range"},
      // Longer than 32 bits is still a number, just out of range.
      {ranges::kGuardTime, "99999999999999999999999", 0,
       "Guard time must be 0 to 65535 ms; 99999999999999999999999 is out of range"},
      {ranges::kGuardTime, "1s", 0, "'1s' is not a valid integer value"},
      {ranges::kGuardTime, "", 0, "'' is not a valid integer value"},
      {ranges::kGuardTime, "-", 0, "'-' is not a valid integer value"},
      {ranges::kGuardTime, " 5", 0, "' 5' is not a valid integer value"},
      // Hex fields: typed without prefix, converted as "0x" + text.
      {ranges::kTxType, "fe", 0xFE, ""},
      {ranges::kTxType, "1FE", 0, "Transmission type must be 00 to FF (hex); 1FE is out of range"},
      {ranges::kTxType, "-1", 0, "'0x-1' is not a valid integer value"},
      {ranges::kTxType, "", 0, "'0x' is not a valid integer value"},
      {ranges::kPdoCobId, "7FF", 0x7FF, ""},
      {ranges::kPdoCobId, "001", 1, ""},
      {ranges::kPdoCobId, "0", 0, "PDO COB-ID must be 001 to 7FF (hex); 0 is out of range"},
      {ranges::kPdoCobId, "800", 0, "PDO COB-ID must be 001 to 7FF (hex); 800 is out of range"},
      {ranges::kSyncPeriod, "429496729", 429496729, ""},
      {ranges::kSyncPeriod, "-5", 0, "SYNC period must be 0 to 429496729 ms; -5 is out of range"},
      {ranges::kAoValue, "ffff", 0xFFFF, ""},
      {ranges::kAoValue, "10000", 0, "AO value must be 0000 to FFFF (hex); 10000 is out of range"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.range.name) + " \"" + c.typed + "\"");
    const TypedNumber typed = readTyped(QString::fromLatin1(c.typed), c.range);
    EXPECT_EQ(typed.refusal, QString::fromLatin1(c.refusal));
    if (*c.refusal) {
      EXPECT_FALSE(typed.value.has_value());
    } else {
      EXPECT_EQ(typed.value, std::optional<std::int64_t>(c.value));
    }
  }
}

TEST(FieldRange, HintsNameTheFieldAndItsRange) {
  EXPECT_EQ(rangeHint(ranges::kEventTimer), QStringLiteral("Event timer: 0 to 65535 ms"));
  EXPECT_EQ(rangeHint(ranges::kSyncCobId), QStringLiteral("SYNC COB-ID: 001 to 7FF (hex)"));
  EXPECT_EQ(rangeShortText(ranges::kSdoIndex), QStringLiteral("0000-FFFF"));
  EXPECT_EQ(rangeShortText(ranges::kDiRefresh), QStringLiteral("0-65535"));
}
