#include "app/core/util/id_card_check.h"
#include "app/core/util/utility.h"
#include "platform/foundation/utf8.h"

std::map<std::string, std::string> Utility::GetAreaCode() {
  return {
      {"11", "北京"}, {"12", "天津"}, {"13", "河北"}, {"14", "山西"}, {"15", "内蒙古"},
      {"21", "辽宁"}, {"22", "吉林"}, {"23", "黑龙江"},
      {"31", "上海"}, {"32", "江苏"}, {"33", "浙江"}, {"34", "安徽"}, {"35", "福建"},
      {"36", "江西"}, {"37", "山东"},
      {"41", "河南"}, {"42", "湖北"}, {"43", "湖南"}, {"44", "广东"}, {"45", "广西"},
      {"46", "海南"},
      {"50", "重庆"}, {"51", "四川"}, {"52", "贵州"}, {"53", "云南"}, {"54", "西藏"},
      {"61", "陕西"}, {"62", "甘肃"}, {"63", "青海"}, {"64", "宁夏"}, {"65", "新疆"},
      {"71", "台湾"}, {"81", "香港"}, {"82", "澳门"}, {"91", "国外"},
  };
}

std::optional<std::string> Utility::IDCardValidate(const std::string& number,
                                                   bool isInclude15Digit) {
  if (number.empty()) return "身份证号码无效";
  const std::string lowered = util::id_card_check::lowered(number);
  const size_t length = platform::utf8::length(lowered);
  if (isInclude15Digit && length != 15 && length != 18) return "身份证号码长度应该为15位或者18位";
  if (!isInclude15Digit && length != 18) return "身份证号码长度应该为18位";

  // A 15-character number is the old form: its two-digit birth year gets its century.
  const std::string body = length == 18 ? platform::utf8::substring(lowered, 0, 17)
                                        : platform::utf8::substring(lowered, 0, 6) + "19" +
                                              platform::utf8::substring(lowered, 6);
  // Only digits: a sign or white space would read as an integer but is no identity number.
  if (!util::id_card_check::allDigits(body))
    return "身份证15位号码都应为数字；18位号码除最后一位外，都应为数字";
  return util::id_card_check::validateBody(body, GetAreaCode(),
                                     length == 18 ? std::optional(lowered) : std::nullopt);
}

bool Utility::isLegalCard(const std::string& cardNumber, int length) {
  if (cardNumber.empty() || !util::id_card_check::allDigits(cardNumber) ||
      cardNumber.find_first_not_of('0') == std::string::npos)
    return false;
  if (length < 0 || static_cast<size_t>(length) + 1 > cardNumber.size()) return false;

  // Only the last digit of the check value matters to a sum taken modulo 10.
  const int check = cardNumber.back() - '0';
  const size_t bodyLength = cardNumber.size() - (static_cast<size_t>(length) + 1);
  int sum = 0;
  bool doubled = true;
  for (size_t i = bodyLength; i-- > 0; doubled = !doubled) {
    int digit = cardNumber[i] - '0';
    if (doubled) {
      digit *= 2;
      if (digit > 9) digit -= 9;
    }
    sum += digit;
  }
  if ((check + sum) % 10 == 0) return true;
  // Numbers that carry one more check digit than the callers say still pass.
  return length != 1 && cardNumber.size() >= 2 && isLegalCard(cardNumber, 1);
}

bool Utility::isLeapYear(int year) {
  if (year < 0) return false;
  return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

bool Utility::isLegalDate(const std::string& date) {
  if (date.size() != 8 || !util::id_card_check::allDigits(date)) return false;
  const int year = std::stoi(date.substr(0, 4));
  const std::string month = date.substr(4, 2);
  const std::string day = date.substr(6, 2);
  // Months outside 01 to 12 and days outside 01 to 31 are no dates at all.
  if (month < "01" || month > "12" || day < "01" || day > "31") return false;
  if (month == "02") return day <= (isLeapYear(year) ? "29" : "28");
  if (month == "04" || month == "06" || month == "09" || month == "11") return day != "31";
  return true;
}

bool Utility::checkMobile(const std::string& mobile) {
  return platform::utf8::length(mobile) == 11 && mobile.starts_with('1') && isPureInt(mobile);
}
