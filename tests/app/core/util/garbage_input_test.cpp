/*
 * Feeds thousands of random texts to every text-taking helper and checks only that each call
 * returns. Even rounds draw from a small alphabet of digits, signs, separators and non-ASCII
 * bytes, and odd rounds draw from all 256 byte values, so near-valid numbers and broken encodings
 * are both covered. The fixed seed makes any failing round repeat.
 */
#include <gtest/gtest.h>

#include <random>

#include "app/core/util/person_identification_number.h"
#include "app/core/util/utility.h"

namespace {

// Every text operation takes whatever a form or a reply holds, broken UTF-8 included,
// and answers without failing.
TEST(UtilityGarbageInput, EveryTextOperationAnswers) {
  std::mt19937 generator(11);
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<int> byte(0, 255);
  const std::string alphabet = "0123456789.-+eE ,xX\xE4\xB8\xAD\xEF\xBF";
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int n = length(generator);
    for (int i = 0; i < n; ++i)
      text += round % 2 ? static_cast<char>(byte(generator)) : alphabet[pick(generator)];

    Utility::getFormatMoneyAndSymbol(text);
    Utility::formatAmount2(text);
    Utility::formatAmount(text);
    Utility::getFormatDate(text);
    // The text also serves as its own pattern and padding, so pattern parsing sees arbitrary input
    // too.
    Utility::getFormatDate(text, text);
    Utility::encryptCardID(text);
    Utility::maskMobile(text);
    Utility::leftPadding(text, 20, text);
    Utility::getBankLogoWithName(text);
    Utility::getBankLogo(text);
    int kind = 0;
    Utility::TreatUrl(text.c_str(), kind);
    Utility::IDCardValidate(text, true);
    PersonIdentificationNumber::isValidateICCard(text);
    Utility::isLegalCard(text, 0);
    Utility::isLegalCard(text, 30);
    Utility::isLegalDate(text);
    Utility::checkMobile(text);
    Utility::checkChar(text, 2);
    Utility::checkCharIsAlphaAndNum(text);
    Utility::convertString(text, 0);
    Utility::isPureInt(text);
    Utility::isPureFloat(text);
    Utility::containSpecialSymbolInString(text);
  }
  // Bytes that start no number give zero rather than an error.
  EXPECT_EQ(Utility::getFormatMoneyNoSymbol(std::string("\xFF\xFE" "12")), "0.00");
  // An exponent far beyond a double's range still yields digits beginning with 1000, not infinity
  // text or a failure.
  EXPECT_TRUE(Utility::getFormatMoneyNoSymbol(std::string("1e99999999999")).starts_with("1000"));
}

}  // namespace
