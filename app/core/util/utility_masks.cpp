/*
 * Masks and groups numbers for display. It works on decoded characters, so each multi-byte
 * character counts as one. encryptCardID hides the middle of a card number and passes the result
 * to getFormatCardID for grouping.
 */
#include <algorithm>

#include "app/core/util/utility.h"
#include "platform/foundation/utf8.h"

std::string Utility::encryptCardID(const std::string& cardNumber) {
  const std::u32string chars = platform::utf8::decode(cardNumber);
  // The middle is always eight stars, whatever the length: "12345678" becomes "1234 **** ****
  // 5678", and a 19-digit number also shrinks to 16 characters.
  if (chars.size() <= 7) return cardNumber;
  const std::u32string masked = chars.substr(0, 4) + U"********" + chars.substr(chars.size() - 4);
  return getFormatCardID(platform::utf8::encode(masked));
}

std::string Utility::getFormatCardID(const std::string& text) {
  const std::u32string chars = platform::utf8::decode(text);
  if (chars.size() <= 4) return text;
  std::u32string grouped;
  // The last group may be shorter: 10 characters give groups of 4, 4 and 2.
  for (size_t i = 0; i < chars.size(); i += 4) {
    if (i > 0) grouped += U' ';
    grouped += chars.substr(i, 4);
  }
  return platform::utf8::encode(grouped);
}

std::optional<std::string> Utility::maskMobile(const std::string& mobile) {
  if (mobile.empty()) return std::nullopt;
  std::u32string chars = platform::utf8::decode(mobile);
  // Blanks are removed before counting, so characters 4 to 7 of the digits are the ones hidden;
  // "12345" becomes "123****".
  std::erase(chars, U' ');
  // Numbers shorter than 7 characters keep what there is of their first three.
  const std::u32string tail = chars.size() > 7 ? chars.substr(7) : std::u32string();
  return platform::utf8::encode(chars.substr(0, 3) + U"****" + tail);
}

std::string Utility::leftPadding(const std::string& text, int totalCount, const std::string& pad) {
  const auto length = static_cast<long>(platform::utf8::length(text));
  std::string padded;
  // Nothing is added when the text already has totalCount characters. The pad is added whole each
  // time, so leftPadding("7", 3, "00") gives "00007", and an empty pad adds nothing.
  for (long i = length; i < totalCount; ++i) padded += pad;
  return padded + text;
}
