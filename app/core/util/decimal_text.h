#pragma once
// Decimal numbers read exactly from text. Money is shown from these without ever going
// through a binary floating-point value, so 0.125 yuan stays 0.125 until it is rounded.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace util::decimal_text {

// sign × digits × 10^exponent. `digits` has no leading zeros; empty means zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  int64_t exponent = 0;

  bool isZero() const { return digits.empty(); }
};

// The number at the start of the text, read the way a text's numeric value is read for
// display: leading white space, an optional sign, digits, an optional fraction and an
// optional exponent; reading stops at the first character that does not fit. A text with
// no number there reads as zero.
Decimal readLeading(std::string_view text);

// The whole text as one number: an optional "-", digits (grouped by "," every three when
// `allowGrouping`), an optional "." with digits. No value for anything else.
std::optional<Decimal> readWhole(std::string_view text, bool allowGrouping);

// The value times 10^shift, rounded half to even to a whole number: decimal digits without
// sign ("0" for zero).
std::string roundToInteger(const Decimal& value, int64_t shift);

// Hundredths as a decimal text with two places ("5" -> "0.05"); an optional minus in front
// and, when `grouped`, "," between thousands of the whole part.
std::string fromHundredths(const std::string& hundredths, bool negative, bool grouped);

// The value times 10^shift, rounded to whole hundredths and written as fromHundredths does.
// The minus shows only when the rounded amount is not zero, so a tiny negative fraction never
// shows as "-0.00".
std::string twoDecimals(const Decimal& value, int64_t shift, bool grouped);

}  // namespace util::decimal_text
