#include <gtest/gtest.h>

#include "app/core/util/person_identification_number.h"
#include "app/core/util/utility.h"
#include "platform/foundation/clock.h"

namespace {

// The check character written out independently: weights 2^(18-k) mod 11 for the 17 body
// digits, and the character at (sum mod 11) of "10x98765432".
char checkCharacterOf(const std::string& body) {
  static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int sum = 0;
  for (int k = 0; k < 17; ++k) sum += (body[k] - '0') * kWeights[k];
  return "10x98765432"[sum % 11];
}

std::string withCheck(const std::string& body) { return body + checkCharacterOf(body); }

// A valid number whose check character is 'x', by trying sequence numbers.
std::string numberEndingInX() {
  for (int sequence = 0; sequence < 1000; ++sequence) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", sequence);
    const std::string body = std::string("11010519900307") + digits;
    if (checkCharacterOf(body) == 'x') return body + "X";
  }
  return {};
}

bool luhnHolds(const std::string& number) {
  int sum = 0;
  for (size_t i = 0; i < number.size(); ++i) {
    int digit = number[number.size() - 1 - i] - '0';
    if (i % 2 == 1) digit = digit * 2 > 9 ? digit * 2 - 9 : digit * 2;
    sum += digit;
  }
  return sum % 10 == 0;
}

class IdentityNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    // 1 June 2024, so that "in the future" and "over 150 years ago" do not drift.
    platform::Clock::useFake(std::chrono::system_clock::from_time_t(1'717'200'000));
  }
  void TearDown() override {
    platform::Clock::useReal();
    PersonIdentificationNumber::setChineseIdNumberAreaCode(
        PersonIdentificationNumber::defaultAreaCode());
  }
};

TEST_F(IdentityNumbers, CardValidation) {
  struct Case {
    std::string number;
    bool allow15;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {withCheck("11010519491231002"), false, std::nullopt},
      {numberEndingInX(), false, std::nullopt},  // upper-case X is lower-cased first
      {"110105491231002", true, std::nullopt},   // the birth year gets "19" in front
      {"110105491231002", false, "身份证号码长度应该为18位"},
      {"1101054912310021", true, "身份证号码长度应该为15位或者18位"},
      {"", true, "身份证号码无效"},
      {withCheck("1101051990010a002"), false,
       "身份证15位号码都应为数字；18位号码除最后一位外，都应为数字"},
      // A sign or white space would pass as an integer but is no identity number.
      {"11010590010112 ", true, "身份证15位号码都应为数字；18位号码除最后一位外，都应为数字"},
      {"-10105199001010021", false,
       "身份证15位号码都应为数字；18位号码除最后一位外，都应为数字"},
      {withCheck("11010519902001002"), false, "身份证生日无效"},
      {withCheck("11010519901301002"), false, "身份证月份无效"},
      {withCheck("11010519900001002"), false, "身份证月份无效"},
      {withCheck("11010519900132002"), false, "身份证日期无效"},
      {withCheck("11010519900100002"), false, "身份证日期无效"},
      {withCheck("11010520250101002"), false, "身份证生日不在有效范围"},
      {withCheck("11010518500101002"), false, "身份证生日不在有效范围"},
      {withCheck("10010519900101002"), false, "身份证地区编码错误"},
      {withCheck("11010519900101002").replace(15, 1, "9"), false, "身份证无效，不是合法的身份证"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Utility::IDCardValidate(c.number, c.allow15), c.error) << c.number;
}

TEST_F(IdentityNumbers, EighteenCharacterCheckWithReplaceableAreas) {
  const std::string valid = withCheck("11010519491231002");
  EXPECT_EQ(PersonIdentificationNumber::isValidateICCard(valid), std::nullopt);
  EXPECT_EQ(PersonIdentificationNumber::isValidateICCard(""), "身份证号码长度应该为18位");
  EXPECT_EQ(PersonIdentificationNumber::isValidateICCard("110105491231002"),
            "身份证号码长度应该为18位");
  EXPECT_EQ(PersonIdentificationNumber::isValidateICCard(withCheck("1101051949 231002")),
            "身份证除最后一位外，都应为数字");
  EXPECT_EQ(PersonIdentificationNumber::chineseIdNumberAreaCode().size(), 35u);
  EXPECT_EQ(Utility::GetAreaCode().size(), 35u);

  PersonIdentificationNumber::setChineseIdNumberAreaCode({{"10", "测试区"}});
  EXPECT_EQ(PersonIdentificationNumber::isValidateICCard(withCheck("10010519491231002")),
            std::nullopt);
  EXPECT_EQ(PersonIdentificationNumber::isValidateICCard(valid), "身份证地区编码错误");
  // The replaced table is the extension's own; the general check keeps the 35 codes.
  EXPECT_EQ(Utility::IDCardValidate(valid, false), std::nullopt);
}

TEST(CardNumbers, LuhnWithOneSpareCheckDigit) {
  EXPECT_TRUE(Utility::isLegalCard("4111111111111111", 0));
  EXPECT_TRUE(Utility::isLegalCard("79927398713", 0));
  EXPECT_FALSE(Utility::isLegalCard("79927398710", 0));
  EXPECT_FALSE(Utility::isLegalCard("0000000000000000", 0));
  EXPECT_FALSE(Utility::isLegalCard("", 0));
  EXPECT_FALSE(Utility::isLegalCard("4111 1111 1111 1111", 0));
  EXPECT_FALSE(Utility::isLegalCard("5", 0));

  // 16 digits that fail the plain check but pass once their second-to-last digit is
  // removed: the number is taken to carry one spare check digit.
  std::string fifteen;
  for (char last = '0'; last <= '9' && fifteen.empty(); ++last)
    if (luhnHolds(std::string("41111111111111") + last)) fifteen = std::string("41111111111111") + last;
  int failingPlainCheck = 0;
  for (char extra = '0'; extra <= '9'; ++extra) {
    const std::string sixteen = fifteen.substr(0, 14) + extra + fifteen.back();
    if (!luhnHolds(sixteen)) ++failingPlainCheck;
    EXPECT_TRUE(Utility::isLegalCard(sixteen, 0)) << sixteen;
  }
  EXPECT_GT(failingPlainCheck, 0);
}

TEST(Dates, CalendarCheck) {
  struct Case {
    const char* date;
    bool legal;
  };
  const Case cases[] = {
      {"20240229", true},  {"20230229", false}, {"20230228", true},  {"19000229", false},
      {"20000229", true},  {"20240431", false}, {"20240430", true},  {"20240131", true},
      // Months and days outside the calendar are no dates.
      {"20241331", false}, {"20240001", false}, {"20240100", false}, {"20240132", false},
      {"", false},         {"2024011", false},  {"2024O101", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Utility::isLegalDate(c.date), c.legal) << c.date;

  EXPECT_FALSE(Utility::isLeapYear(-4));
  EXPECT_TRUE(Utility::isLeapYear(2000));
  EXPECT_FALSE(Utility::isLeapYear(1900));
  EXPECT_TRUE(Utility::isLeapYear(2024));
  EXPECT_FALSE(Utility::isLeapYear(2023));
}

TEST(Mobiles, ShapeOfANumber) {
  EXPECT_TRUE(Utility::checkMobile("13800138000"));
  EXPECT_FALSE(Utility::checkMobile("23800138000"));
  EXPECT_TRUE(Utility::checkMobile("1380013800 "));  // trailing white space is allowed
  EXPECT_FALSE(Utility::checkMobile("1380013800"));
  EXPECT_FALSE(Utility::checkMobile("138001380001"));
  EXPECT_FALSE(Utility::checkMobile("1380013800a"));
}

}  // namespace
