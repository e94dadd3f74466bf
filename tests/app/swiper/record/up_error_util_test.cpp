/*
 * Checks UPErrorUtil::errorFromResponseCode, which maps gateway response codes to user-facing text
 * and returns an empty optional for codes it lacks. Known codes resolve to their texts. Lookup
 * does no trimming, case folding or prefix matching. All 154 listed codes resolve, matching
 * entryCount(), and they share 84 distinct texts.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/swiper/record/up_error_util.h"

namespace {

TEST(UPErrorUtil, KnownCodes) {
  EXPECT_EQ(UPErrorUtil::errorFromResponseCode("55"), "密码错误，请重新输入。");
  EXPECT_EQ(UPErrorUtil::errorFromResponseCode("D7"), "交易失败，请稍后重试。");
  EXPECT_EQ(UPErrorUtil::errorFromResponseCode("XN"), "系统异常，请稍后重试。");
  EXPECT_EQ(UPErrorUtil::errorFromResponseCode("Z3"), "脱机交易失败。");
}

// "D7" resolves but "d7" does not, so matching is case-sensitive; "00" is absent from the table
// altogether.
TEST(UPErrorUtil, LookupIsExact) {
  for (const char* code : {"00", "5", "d7", "", " 55", "55 ", "555"})
    EXPECT_FALSE(UPErrorUtil::errorFromResponseCode(code)) << "'" << code << "'";
}

TEST(UPErrorUtil, EveryCodeOfTheTableHasAText) {
  std::istringstream codes(
      "01 03 04 05 06 07 10 11 12 13 14 15 16 21 22 25 30 34 38 40 41 43 51 54 55 57 58 59 61 62 64 65 "
      "68 75 90 91 92 94 96 97 98 99 A0 A1 A2 A3 A4 A5 A6 A7 B1 C1 CG D1 D2 D3 D4 D5 D6 D7 D8 D9 DA DB "
      "DC E1 E2 E3 E4 E5 E6 E7 E8 E9 F1 F2 F3 F4 F5 F6 F7 F8 F9 G1 G2 G3 G4 H1 H2 H3 H4 K1 L1 L2 M1 M2 "
      "M3 M4 M5 M6 M7 M8 M9 MA MB N1 Q1 Q2 Q3 Q4 Q5 Q6 Q7 Q8 Q9 QA QB QG T2 X0 X1 X2 X3 X4 X5 X6 X7 X8 "
      "X9 XA XB XC XD XE XF XG XH XI XJ XK XL XM XN XP XQ XR XS XT XU XV Y1 Y3 Z1 Z3");
  std::set<std::string> texts;
  size_t count = 0;
  // count grows only after a successful read, and ASSERT stops at the first code without a text.
  for (std::string code; codes >> code; ++count) {
    auto text = UPErrorUtil::errorFromResponseCode(code);
    ASSERT_TRUE(text) << code;
    texts.insert(*text);
  }
  EXPECT_EQ(count, 154u);
  EXPECT_EQ(UPErrorUtil::entryCount(), 154u);
  // 154 codes with 84 distinct texts means many codes share a message; adding a code with new text
  // changes both totals.
  EXPECT_EQ(texts.size(), 84u);
}

}  // namespace
