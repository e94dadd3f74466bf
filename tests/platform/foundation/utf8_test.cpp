// UTF-8 read as characters: which bytes are well formed, and how malformed bytes are counted
// and cut without losing any.
#include "platform/foundation/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Text, WellFormedOnlyWhenEverySequenceIsComplete) {
  struct Case {
    std::string bytes;
    bool wellFormed;
  } cases[] = {
      {"", true},
      {"abc 中文 ¥ \xF0\x9F\x92\xB3", true},
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\xAF", false},      // overlong, three bytes
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE4\xB8", false},          // cut short at the end
      {"\xE4\x41\xAD", false},      // a continuation byte missing inside
      {"\x80", false},              // a lone continuation byte
      {"\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::utf8::isWellFormed(c.bytes), c.wellFormed) << testing::PrintToString(c.bytes);
  EXPECT_EQ(platform::utf8::length("\xE4\xB8"), 2u) << "each malformed byte counts as one character";
}

TEST(Utf8Text, CuttingKeepsTheBytesAsTheyAre) {
  const std::string text = "中\xC0\xAF文a";  // an overlong pair between two characters
  EXPECT_EQ(platform::utf8::length(text), 5u);
  EXPECT_EQ(platform::utf8::substring(text, 1, 2), "\xC0\xAF");
  EXPECT_EQ(platform::utf8::substring(text, 3), "文a");
  EXPECT_EQ(platform::utf8::substring(text, 9), "");
  const auto chars = platform::utf8::characters(text);
  ASSERT_EQ(chars.size(), 5u);
  EXPECT_EQ(chars[0] + chars[1] + chars[2] + chars[3] + chars[4], text);
  EXPECT_EQ(platform::utf8::codePoint(chars[1]), U'\xFFFD');
  EXPECT_EQ(platform::utf8::codePoint(chars[3]), U'文');
  EXPECT_EQ(platform::utf8::decode(text), U"中\xFFFD\xFFFD文a");
}

}  // namespace
