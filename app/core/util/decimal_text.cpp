#include "app/core/util/decimal_text.h"

#include <algorithm>

namespace util::decimal_text {

namespace {

// Exponents beyond this are no amount anyone types; saturating keeps the digit texts small.
constexpr int64_t kExponentLimit = 10000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLeadingSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void appendDigit(Decimal& value, char digit) {
  if (value.digits.empty() && digit == '0') return;
  value.digits += digit;
}

// A "." at `i` and the digits after it, appended to the value's digits; `i` moves past them.
// Answers whether a digit was read.
bool readFraction(std::string_view text, size_t& i, Decimal& value) {
  if (i >= text.size() || text[i] != '.') return false;
  bool sawDigit = false;
  for (++i; i < text.size() && isDigit(text[i]); ++i) {
    appendDigit(value, text[i]);
    --value.exponent;
    sawDigit = true;
  }
  return sawDigit;
}

// Drops trailing zeros of the digits into the exponent so that equal values look alike.
void normalize(Decimal& value) {
  while (!value.digits.empty() && value.digits.back() == '0') {
    value.digits.pop_back();
    ++value.exponent;
  }
  if (value.digits.empty()) {
    value.exponent = 0;
    value.negative = false;
  }
}

void incrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

Decimal readLeading(std::string_view text) {
  Decimal value;
  size_t i = 0;
  while (i < text.size() && isLeadingSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) value.negative = text[i++] == '-';

  bool sawDigit = false;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    appendDigit(value, text[i]);
    sawDigit = true;
  }
  if (readFraction(text, i, value)) sawDigit = true;
  if (!sawDigit) return {};

  // An exponent counts only when at least one digit follows the marker and its sign.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    bool negativeExponent = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    if (j < text.size() && isDigit(text[j])) {
      int64_t exponent = 0;
      for (; j < text.size() && isDigit(text[j]); ++j)
        exponent = std::min(exponent * 10 + (text[j] - '0'), kExponentLimit);
      value.exponent += negativeExponent ? -exponent : exponent;
    }
  }
  normalize(value);
  return value;
}

std::optional<Decimal> readWhole(std::string_view text, bool allowGrouping) {
  Decimal value;
  size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    value.negative = true;
    ++i;
  }
  const size_t wholeStart = i;
  size_t groupDigits = 0;
  bool grouped = false;
  for (; i < text.size() && (isDigit(text[i]) || (allowGrouping && text[i] == ',')); ++i) {
    if (text[i] == ',') {
      // A separator needs digits before it, and every group after it has exactly three.
      if (i == wholeStart || (grouped && groupDigits != 3) || (!grouped && groupDigits > 3))
        return std::nullopt;
      grouped = true;
      groupDigits = 0;
      continue;
    }
    appendDigit(value, text[i]);
    ++groupDigits;
  }
  if (grouped && groupDigits != 3) return std::nullopt;
  bool sawDigit = i > wholeStart;
  if (readFraction(text, i, value)) sawDigit = true;
  if (!sawDigit || i != text.size()) return std::nullopt;
  normalize(value);
  return value;
}

std::string roundToInteger(const Decimal& value, int64_t shift) {
  if (value.isZero()) return "0";
  const int64_t exponent = value.exponent + shift;
  if (exponent >= 0) return value.digits + std::string(static_cast<size_t>(exponent), '0');

  const auto length = static_cast<int64_t>(value.digits.size());
  const int64_t wholeLength = length + exponent;
  if (wholeLength < 0) return "0";  // below one half: the first dropped digit is a zero

  std::string whole = wholeLength == 0 ? "0" : value.digits.substr(0, wholeLength);
  const std::string_view dropped = std::string_view(value.digits).substr(wholeLength);
  // `digits` has no trailing zeros, so anything after the first dropped digit is non-zero.
  const char first = dropped.front();
  const bool moreAfterFirst = dropped.size() > 1;
  const bool oddWhole = (whole.back() - '0') % 2 == 1;
  if (first > '5' || (first == '5' && (moreAfterFirst || oddWhole))) incrementDigits(whole);
  return whole;
}

std::string fromHundredths(const std::string& hundredths, bool negative, bool grouped) {
  std::string digits = hundredths;
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  std::string whole = digits.substr(0, digits.size() - 2);
  if (grouped) {
    for (auto pos = static_cast<int64_t>(whole.size()) - 3; pos > 0; pos -= 3)
      whole.insert(static_cast<size_t>(pos), 1, ',');
  }
  return (negative ? "-" : "") + whole + "." + digits.substr(digits.size() - 2);
}

std::string twoDecimals(const Decimal& value, int64_t shift, bool grouped) {
  const std::string hundredths = roundToInteger(value, shift);
  return fromHundredths(hundredths, value.negative && hundredths != "0", grouped);
}

}  // namespace util::decimal_text
