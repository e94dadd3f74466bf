#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "app/core/util/utility.h"

namespace {

struct MoneyCase {
  const char* fen;
  const char* yuan;
};

TEST(UtilityMoney, FenTextBecomesYuanWithTwoDecimals) {
  const MoneyCase cases[] = {
      {"1", "0.01"},
      {"-150", "-1.50"},
      {"123456", "1234.56"},
      {"0", "0.00"},
      {"", "0.00"},
      {"abc", "0.00"},
      {"  250", "2.50"},
      {"99x", "0.99"},           // the number at the start of the text
      {"+7", "0.07"},
      {"1e3", "10.00"},
      // Fractions of a fen round half to even, exactly as written, not via binary doubles.
      {"12.5", "0.12"},
      {"13.5", "0.14"},
      {"12.51", "0.13"},
      {"0.5", "0.00"},
      {"1.5", "0.02"},
      {"-12.5", "-0.12"},
      {"-0.4", "0.00"},           // never "-0.00"
      {"0.0049", "0.00"},
      // Amounts beyond what a double holds exactly keep every digit.
      {"123456789012345678901", "1234567890123456789.01"},
      {"9007199254740993", "90071992547409.93"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utility::getFormatMoneyNoSymbol(std::string(c.fen)), c.yuan) << c.fen;
    EXPECT_EQ(Utility::getFormatMoneyAndSymbol(std::string(c.fen)), std::string("￥") + c.yuan)
        << c.fen;
  }
}

TEST(UtilityMoney, WholeFenAgreeWithPrintfOfTheYuanValue) {
  // Within the range a double holds to the cent, printf of fen / 100 is the reference.
  std::mt19937_64 generator(20240601);
  std::uniform_int_distribution<int64_t> fen(-10'000'000'000'000, 10'000'000'000'000);
  for (int i = 0; i < 2000; ++i) {
    const int64_t value = i < 400 ? i - 200 : fen(generator);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%0.2f", static_cast<double>(value) / 100);
    EXPECT_EQ(Utility::getFormatMoneyNoSymbol(std::to_string(value)), expected) << value;
  }
}

TEST(UtilityMoney, MissingOrNumericValues) {
  EXPECT_EQ(Utility::getFormatMoneyAndSymbol(static_cast<const char*>(nullptr)), "￥0.00");
  EXPECT_EQ(Utility::getFormatMoneyAndSymbol(platform::Value()), "￥0.00");
  EXPECT_EQ(Utility::getFormatMoneyAndSymbol(platform::Value(-150)), "￥-1.50");
  EXPECT_EQ(Utility::getFormatMoneyNoSymbol(platform::Value(12.5)), "0.12");
  EXPECT_EQ(Utility::getFormatMoneyNoSymbol(platform::Value("123456")), "1234.56");
  EXPECT_EQ(Utility::getFormatMoneyNoSymbol(platform::Value::object()), "0.00");
}

TEST(UtilityMoney, TwelveDigitAmount) {
  struct Case {
    const char* yuan;
    std::optional<std::string> field;
  };
  const Case cases[] = {
      {"12.5", "000000001250"},
      {"123", "000000012300"},
      {"0.01", "000000000001"},
      {".5", "000000000050"},
      {"12.", "000000001200"},
      {"1234567890.12", "123456789012"},
      {"12345678901.1", std::nullopt},  // integer part over 10 digits
      {"1.234", std::nullopt},          // three fraction digits
      {"1.2.3", std::nullopt},
      {"", std::nullopt},
      {"123456789012", "123456789012"},
      {"12345678901", "012345678901"},
      // Thirteen or more characters would lose their leading digits: no amount at all.
      {"1234567890123", std::nullopt},
      {"99999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Utility::formatAmount(c.yuan), c.field) << c.yuan;
}

TEST(UtilityMoney, TreatStepsReportUnusableParts) {
  std::string amount;
  EXPECT_TRUE(Utility::treatLeft(amount, "12"));
  EXPECT_TRUE(Utility::treatRight(amount, "5"));
  EXPECT_EQ(amount, "000000001250");
  std::string rejected;
  EXPECT_FALSE(Utility::treatLeft(rejected, "12345678901"));
  EXPECT_FALSE(Utility::treatRight(rejected, "123"));
}

TEST(UtilityMoney, GroupedYuan) {
  struct Case {
    const char* yuan;
    std::optional<std::string> shown;
  };
  const Case cases[] = {
      {"12", "12"},                  // three characters or fewer stay as they are
      {"abc", "abc"},
      {"1234", "1,234.00"},
      {"1234.5", "1,234.50"},
      {"1234567.891", "1,234,567.89"},
      {"1000.005", "1,000.00"},      // half to even
      {"1000.015", "1,000.02"},
      {"-1234.5", "-1,234.50"},
      {"1,234.5", "1,234.50"},
      {"12ab", std::nullopt},
      {"1,23,4", std::nullopt},
      {"12.3.4", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Utility::formatAmount2(c.yuan), c.shown) << c.yuan;
}

}  // namespace
