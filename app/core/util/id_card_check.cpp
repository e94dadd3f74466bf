/*
 * Checks the 17-digit body of an identity-card number: the birthday at offset 6, the area code at
 * offset 0 and, when given, the check character of the full number. validateBody runs the checks
 * in a fixed order and returns the first failure's message. The birthday checks use parseLocal in
 * the local zone and the current local year.
 */
#include "app/core/util/id_card_check.h"

#include <ctime>

#include "app/core/util/date_text.h"
#include "platform/foundation/clock.h"

namespace util::id_card_check {

namespace {

// Expects digits only, which validateBody's precondition gives it; "0229" reads as 229.
int number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The shape the birthday field may have even when it is no calendar day: 19xx or 20xx,
// a month starting 0 or 1, a day starting 0 to 3. Month and day ranges are checked after.
bool looksLikeBirthday(std::string_view birthday) {
  // Indexes 4 and 6 are the first digits of the month and the day. validateBody passes an
  // 8-character view, so both exist.
  return (birthday.starts_with("19") || birthday.starts_with("20")) &&
         (birthday[4] == '0' || birthday[4] == '1') && birthday[6] >= '0' && birthday[6] <= '3';
}

int currentLocalYear() {
  const std::time_t now = std::chrono::system_clock::to_time_t(platform::Clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

}  // namespace

char checkCharacter(std::string_view body) {
  static constexpr std::string_view kCheckCharacters = "10x98765432";
  int sum = 0;
  // From the last body digit leftwards the weight runs 2, 4, 8, 5, 10, 9 and so on. The sum mod 11
  // picks the character, so a remainder of 2 gives 'x'.
  int weight = 1;  // 2^(18 - k) mod 11, built from the right: 2^1, 2^2, ...
  for (size_t k = body.size(); k-- > 0;) {
    weight = weight * 2 % 11;
    sum += (body[k] - '0') * weight;
  }
  return kCheckCharacters[sum % 11];
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool allDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::string> validateBody(const std::string& body, const AreaTable& areas,
                                        const std::optional<std::string>& checked) {
  const std::string_view birthday = std::string_view(body).substr(6, 8);
  const auto birthMoment = util::date_text::parseLocal(birthday, "yyyyMMdd");
  // Only a birthday that fails both parseLocal and the shape test is rejected here. A shape that
  // is not a calendar day goes on to the range checks below.
  if (!birthMoment && !looksLikeBirthday(birthday)) return "身份证生日无效";

  const int year = number(birthday.substr(0, 4));
  const int month = number(birthday.substr(4, 2));
  const int day = number(birthday.substr(6, 2));
  // The future check applies only when the date parsed. The year comes from the digits either way,
  // so a birthday more than 150 years back is refused even when it did not parse.
  if (currentLocalYear() - year > 150 || (birthMoment && *birthMoment > platform::Clock::now()))
    return "身份证生日不在有效范围";
  if (month > 12 || month == 0) return "身份证月份无效";
  if (day > 31 || day == 0) return "身份证日期无效";
  if (!areas.contains(body.substr(0, 2))) return "身份证地区编码错误";
  // The body plus its computed character is compared with the lower-cased full number, which is
  // why checkCharacter answers a lower-case 'x'.
  if (checked && body + checkCharacter(body) != *checked) return "身份证无效，不是合法的身份证";
  return std::nullopt;
}

}  // namespace util::id_card_check
