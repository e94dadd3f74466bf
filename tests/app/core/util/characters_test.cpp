/*
 * Pins down the character-class helpers: checkChar and convertString with a class selector (0
 * digits, 1 letters, 2 letters or digits, as the cases show), the letters-and-digits test, the
 * integer and float shape tests, and the special-symbol scan. Each check streams its input on
 * failure so the broken case is named.
 */
#include <gtest/gtest.h>

#include "app/core/util/utility.h"
#include "platform/foundation/utf8.h"

namespace {

TEST(CharacterClasses, CheckAndFilter) {
  EXPECT_TRUE(Utility::checkChar("0123456789", 0));
  EXPECT_FALSE(Utility::checkChar("12a", 0));
  EXPECT_TRUE(Utility::checkChar("abcXYZ", 1));
  EXPECT_FALSE(Utility::checkChar("abc1", 1));
  EXPECT_TRUE(Utility::checkChar("abc1", 2));
  EXPECT_FALSE(Utility::checkChar("abc_1", 2));
  EXPECT_FALSE(Utility::checkChar("１２", 0));  // full-width digits are not digits here
  // An empty text passes, so a caller that needs input must test for emptiness separately.
  EXPECT_TRUE(Utility::checkChar("", 0));

  EXPECT_EQ(Utility::convertString("12a3.4", 0), "1234");
  // The Chinese character is dropped as well, so only ASCII letters survive class 1 here.
  EXPECT_EQ(Utility::convertString("a1b2中c", 1), "abc");
  EXPECT_EQ(Utility::convertString("a-1 中", 7), "a1");
  EXPECT_EQ(Utility::convertString("", 0), "");
}

TEST(CharacterClasses, LettersAndDigitsTogether) {
  // True only when the text has at least one letter, at least one digit and nothing else.
  EXPECT_FALSE(Utility::checkCharIsAlphaAndNum("abc"));
  EXPECT_FALSE(Utility::checkCharIsAlphaAndNum("123"));
  EXPECT_TRUE(Utility::checkCharIsAlphaAndNum("a1"));
  EXPECT_FALSE(Utility::checkCharIsAlphaAndNum("a1_"));
  EXPECT_FALSE(Utility::checkCharIsAlphaAndNum("a1中"));
  EXPECT_FALSE(Utility::checkCharIsAlphaAndNum(""));
}

TEST(NumberShapes, IntegersAndFloats) {
  struct Case {
    const char* text;
    bool isInt;
    bool isFloat;
  };
  const Case cases[] = {
      {"12", true, true},
      {" +12\n", true, true},
      {"-0", true, true},
      {"\u3000" "42" "\u3000", true, true},  // ideographic spaces around it
      {"123456789012345678901234567890", true, true},
      {"1 2", false, false},
      {"", false, false},
      {"+", false, false},
      {"12.5", false, true},
      {".5", false, true},
      {"5.", false, true},
      {"-1.5e-3", false, true},
      {"1e", false, false},
      {".", false, false},
      {"１２", false, false},
      {"12abc", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utility::isPureInt(c.text), c.isInt) << c.text;
    EXPECT_EQ(Utility::isPureFloat(c.text), c.isFloat) << c.text;
  }
}

TEST(SpecialSymbols, ExactlyTheListedPunctuation) {
  const std::u32string symbols =
      U"`~!@#$%^&*()+=|{}':;,[].<>/?！￥…（）—【】‘’“”；：。，、？";
  // Counts code points, not bytes, so the assert catches a symbol dropped or added when the
  // literal is edited.
  ASSERT_EQ(symbols.size(), 46u);
  for (char32_t symbol : symbols) {
    // Each symbol sits between ASCII letters and a Chinese character, so a match cannot rely on
    // the symbol being at an edge.
    const std::string text = "ab" + platform::utf8::encode(std::u32string(1, symbol)) + "中";
    EXPECT_TRUE(Utility::containSpecialSymbolInString(text)) << text;
  }
  // Hyphen, underscore, double quote, backslash and full-width tilde are outside the list and must
  // not be reported.
  for (const char* allowed : {"a-b_c", "say \"hi\"", "back\\slash", "", "中文名字", "～"})
    EXPECT_FALSE(Utility::containSpecialSymbolInString(allowed)) << allowed;
  EXPECT_TRUE(Utility::containSpecialSymbolInString("张三，李四"));
}

}  // namespace
