/*
 * Converts fen amounts into yuan display text and yuan input into the 12-digit fen field, reading
 * amounts exactly through decimal_text. Each getFormatMoney form reads its input into a Decimal,
 * and yuanFromFen writes it out; the symbol forms only put the sign in front. formatAmount splits
 * the text at the point and builds the field with treatLeft and then treatRight, so ten yuan
 * digits come before two fen digits.
 */
#include <charconv>

#include "app/core/util/decimal_text.h"
#include "app/core/util/utility.h"
#include "platform/foundation/utf8.h"

namespace {

constexpr const char* kYuanSign = "￥";

// Fen as yuan with two decimals.
std::string yuanFromFen(const util::decimal_text::Decimal& fen) {
  return util::decimal_text::twoDecimals(fen, 0, false);
}

util::decimal_text::Decimal fenFromValue(const platform::Value& value) {
  // Strings are read as they are, and integers through their written form: 150 becomes "150" and
  // then "1.50".
  if (value.is_string()) return util::decimal_text::readLeading(value.get_ref<const std::string&>());
  if (value.is_number_integer()) return util::decimal_text::readLeading(value.dump());
  if (value.is_number_float()) {
    // The shortest text that reads back as the same double: what the sender wrote.
    char buffer[64];
    // std::to_chars with no format gives the shortest text that reads back as the same double, so
    // 150.0 prints as "150" and reads like the integer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
    return util::decimal_text::readLeading(std::string_view(buffer, result.ptr - buffer));
  }
  // true counts as one fen and false as zero.
  if (value.is_boolean()) return util::decimal_text::readLeading(value.get<bool>() ? "1" : "0");
  // Null and every other kind give a default Decimal, which is shown as zero.
  return {};
}

}  // namespace

std::string Utility::getFormatMoneyAndSymbol(const std::string& fen) {
  return kYuanSign + getFormatMoneyNoSymbol(fen);
}

std::string Utility::getFormatMoneyAndSymbol(const char* fen) {
  return kYuanSign + getFormatMoneyNoSymbol(fen);
}

std::string Utility::getFormatMoneyAndSymbol(const platform::Value& fen) {
  return kYuanSign + getFormatMoneyNoSymbol(fen);
}

std::string Utility::getFormatMoneyNoSymbol(const std::string& fen) {
  return yuanFromFen(util::decimal_text::readLeading(fen));
}

std::string Utility::getFormatMoneyNoSymbol(const char* fen) {
  // A null pointer is read as the empty text, so it formats as zero.
  return yuanFromFen(util::decimal_text::readLeading(fen ? fen : ""));
}

std::string Utility::getFormatMoneyNoSymbol(const platform::Value& fen) {
  return yuanFromFen(fenFromValue(fen));
}

std::optional<std::string> Utility::formatAmount2(const std::string& yuan) {
  // Texts of three characters or fewer come back unchanged, even when they are not numbers, such
  // as "abc".
  if (platform::utf8::length(yuan) <= 3) return yuan;
  const auto value = util::decimal_text::readWhole(yuan, true);
  if (!value) return std::nullopt;
  return util::decimal_text::twoDecimals(*value, 2, true);
}

bool Utility::treatLeft(std::string& amount, const std::string& input) {
  const size_t length = platform::utf8::length(input);
  // Ten places for yuan: "12" becomes "0000000012", and empty input becomes ten zeros.
  if (length > 10) return false;
  amount += std::string(10 - length, '0') + input;
  return true;
}

bool Utility::treatRight(std::string& amount, const std::string& input) {
  const size_t length = platform::utf8::length(input);
  if (length > 2) return false;
  // Fen are padded on the right, so "12.5" gives "0000000012" followed by "50".
  amount += input + std::string(2 - length, '0');
  return true;
}

std::optional<std::string> Utility::formatAmount(const std::string& yuan) {
  if (yuan.empty()) return std::nullopt;
  const size_t point = yuan.find('.');
  if (point == std::string::npos) {
    const size_t length = platform::utf8::length(yuan);
    // Thirteen or more digits of yuan do not fit the field; cutting them would send a
    // different amount.
    if (length > 12) return std::nullopt;
    // A 12-character text is returned as it is, and an 11-character one gets one leading zero,
    // with no fen added in either case; only 10 characters or fewer get "00" of fen: "125" becomes
    // "000000012500".
    if (length == 12) return yuan;
    if (length == 11) return "0" + yuan;
    return std::string(10 - length, '0') + yuan + "00";
  }
  // A second point makes the text unusable, as in "1.2.3".
  if (yuan.find('.', point + 1) != std::string::npos) return std::nullopt;
  std::string amount;
  if (!treatLeft(amount, yuan.substr(0, point))) return std::nullopt;
  if (!treatRight(amount, yuan.substr(point + 1))) return std::nullopt;
  return amount;
}
