/*
 * Checks and filters text after decoding it to Unicode code points, so a multi-byte character
 * counts as one character and never passes as an ASCII digit or letter. inClass holds the class
 * rule that checkChar and convertString share. trimmed, skipSign and skipDigits are scanners that
 * isPureInt and isPureFloat chain together, each returning the position just past what it
 * consumed.
 */
#include <algorithm>
#include <string_view>

#include "app/core/util/utility.h"
#include "platform/foundation/utf8.h"

namespace {

bool isAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isAsciiLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

// Type 0 is digits, 1 is letters, and any other value, such as 2 or -1, allows both.
bool inClass(char32_t c, int type) {
  switch (type) {
    case 0: return isAsciiDigit(c);
    case 1: return isAsciiLetter(c);
    default: return isAsciiDigit(c) || isAsciiLetter(c);
  }
}

// The number shapes are checked on the text between its leading and trailing white space.
std::u32string_view trimmed(const std::u32string& chars) {
  size_t begin = 0;
  size_t end = chars.size();
  while (begin < end && platform::utf8::isWhitespaceOrNewline(chars[begin])) ++begin;
  while (end > begin && platform::utf8::isWhitespaceOrNewline(chars[end - 1])) --end;
  // The view points into `chars`, so the decoded string must outlive it; the callers keep it in a
  // local for that reason.
  return std::u32string_view(chars).substr(begin, end - begin);
}

size_t skipSign(std::u32string_view text, size_t at) {
  // At most one sign is skipped, so "+-1" fails.
  return at < text.size() && (text[at] == U'+' || text[at] == U'-') ? at + 1 : at;
}

size_t skipDigits(std::u32string_view text, size_t at) {
  while (at < text.size() && isAsciiDigit(text[at])) ++at;
  return at;
}

}  // namespace

bool Utility::checkChar(const std::string& text, int type) {
  const std::u32string chars = platform::utf8::decode(text);
  // all_of is true for an empty sequence, so "" passes every class.
  return std::all_of(chars.begin(), chars.end(), [type](char32_t c) { return inClass(c, type); });
}

bool Utility::checkCharIsAlphaAndNum(const std::string& text) {
  bool letter = false;
  bool digit = false;
  for (char c : text) {
    // This check scans bytes, not characters; each byte of a multi-byte character is above 127
    // after the unsigned cast, so it fails both tests and ends the check. The empty text gives
    // false.
    if (isAsciiLetter(static_cast<unsigned char>(c))) {
      letter = true;
    } else if (isAsciiDigit(static_cast<unsigned char>(c))) {
      digit = true;
    } else {
      return false;
    }
  }
  return letter && digit;
}

std::string Utility::convertString(const std::string& text, int type) {
  std::u32string chars = platform::utf8::decode(text);
  // convertString("a1-b2", 0) keeps only the digits, giving "12".
  std::erase_if(chars, [type](char32_t c) { return !inClass(c, type); });
  return platform::utf8::encode(chars);
}

bool Utility::isPureInt(const std::string& text) {
  const std::u32string chars = platform::utf8::decode(text);
  const std::u32string_view number = trimmed(chars);
  const size_t digitsStart = skipSign(number, 0);
  const size_t end = skipDigits(number, digitsStart);
  // There must be at least one digit after the optional sign and nothing after the digits: " -42 "
  // passes; "+" and "4 2" fail.
  return end > digitsStart && end == number.size();
}

bool Utility::isPureFloat(const std::string& text) {
  const std::u32string chars = platform::utf8::decode(text);
  const std::u32string_view number = trimmed(chars);
  size_t at = skipSign(number, 0);
  const size_t wholeStart = at;
  at = skipDigits(number, at);
  bool digits = at > wholeStart;
  if (at < number.size() && number[at] == U'.') {
    const size_t fractionStart = at + 1;
    at = skipDigits(number, fractionStart);
    // Digits may stand on either side of the point: "5." and ".5" pass, while "." fails below.
    digits = digits || at > fractionStart;
  }
  if (!digits) return false;
  // An exponent needs digits of its own: "1e5" and "2.5E-3" pass, "1e" fails.
  if (at < number.size() && (number[at] == U'e' || number[at] == U'E')) {
    const size_t exponentStart = skipSign(number, at + 1);
    const size_t exponentEnd = skipDigits(number, exponentStart);
    if (exponentEnd == exponentStart) return false;
    at = exponentEnd;
  }
  // Anything left over fails; in "1.2.3" the scan stops at the second point.
  return at == number.size();
}

bool Utility::containSpecialSymbolInString(const std::string& text) {
  // Punctuation kept out of names and amounts. The hyphen, the underscore, the double quote
  // and the backslash are allowed.
  static constexpr std::u32string_view kSymbols =
      U"`~!@#$%^&*()+=|{}':;,[].<>/?"
      U"！￥…（）—【】‘’“”；：。，、？";
  const std::u32string chars = platform::utf8::decode(text);
  return std::any_of(chars.begin(), chars.end(), [](char32_t c) {
    return kSymbols.find(c) != std::u32string_view::npos;
  });
}
