/*
 * Text-field input rules. afterChange drops spaces, then shapes the text by kind: 1 cuts to
 * maxLength characters and groups them in fours, 2 keeps the part before any point, 3 keeps up to
 * two decimals, 4 to 6 cap the length and 7 leaves the text unchanged. Any other kind gives no
 * result. Kind 2 also writes its result into oldText.
 */
#include "app/widgets/fields/condition_rules.h"

#include <vector>

#include "app/core/util/decimal_text.h"
#include "platform/foundation/utf8.h"

namespace condition_rules {
namespace {

// Empty parts are kept, so "1..2" gives "1", "", "2". Empty text gives one empty part, so front()
// and parts[0] always exist.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    auto at = text.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Counts characters as UTF-8 code points, not bytes.
std::string firstCharacters(const std::string& text, uint64_t count) {
  if (platform::utf8::length(text) <= count) return text;
  return platform::utf8::substring(text, 0, static_cast<size_t>(count));
}

std::string groupsOfFour(const std::string& text) {
  const auto chars = platform::utf8::decode(text);
  std::u32string grouped;
  for (size_t i = 0; i < chars.size(); ++i) {
    // Puts a space before every fourth character after the first: "123456789" becomes "1234 5678
    // 9".
    if (i != 0 && i % 4 == 0) grouped += U' ';
    grouped += chars[i];
  }
  return platform::utf8::encode(grouped);
}

}  // namespace

std::string withoutBlanks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Only the ASCII space is removed; tabs and other blanks stay.
    if (c != ' ') out += c;
  }
  return out;
}

std::optional<std::string> afterChange(int32_t kind, uint32_t maxLength, const std::string& text,
                                       std::optional<std::string>& oldText) {
  const std::string t = withoutBlanks(text);
  switch (kind) {
    case 1:
      return groupsOfFour(firstCharacters(t, maxLength));
    case 2: {
      std::string n = split(t, '.').front();
      // A whole part that is too long reverts to the last accepted text, or to empty if there is
      // none. For example, with maxLength 3, "1234.5" gives "1234", which is too long, so the old
      // text is returned.
      if (maxLength != kMaxLengthNotSet && platform::utf8::length(n) > maxLength) n = oldText.value_or("");
      oldText = n;
      return n;
    }
    case 3: {
      const auto parts = split(t, '.');
      // Room for a point and two decimals; below 3 the unsigned difference wraps round and
      // the whole part is not cut at all.
      const uint32_t wholeDigits = maxLength - 3u;
      // With maxLength 10, seven digits are kept: "123456789.456" becomes "1234567.45".
      std::string whole = firstCharacters(parts[0], wholeDigits);
      if (parts.size() == 1) return whole;
      return whole + "." + firstCharacters(parts[1], 2);
    }
    case 4:
      // A maxLength of 0 or kMaxLengthNotSet means there is no cap.
      if (maxLength != 0 && maxLength != kMaxLengthNotSet) return firstCharacters(t, maxLength);
      return t;
    case 5:
    case 6:
      // For kinds 5 and 6 only 0 means no cap; kMaxLengthNotSet is passed on as a length.
      if (maxLength != 0) return firstCharacters(t, maxLength);
      return t;
    case 7:
      return t;
    default:
      return std::nullopt;
  }
}

std::string twoDecimals(const std::string& text) {
  // Reads the leading number of the text and formats it with two decimals.
  return util::decimal_text::twoDecimals(util::decimal_text::readLeading(text), 2, false);
}

}  // namespace condition_rules
