#include <gtest/gtest.h>

#include "app/core/util/utility.h"

namespace {

TEST(UtilityMasks, CardNumbers) {
  EXPECT_EQ(Utility::encryptCardID("1234567"), "1234567");
  EXPECT_EQ(Utility::encryptCardID("12345678"), "1234 **** **** 5678");
  EXPECT_EQ(Utility::encryptCardID("6222021234567890123"), "6222 **** **** 0123");
  EXPECT_EQ(Utility::getFormatCardID("1234"), "1234");
  EXPECT_EQ(Utility::getFormatCardID("12345678901"), "1234 5678 901");
  EXPECT_EQ(Utility::getFormatCardID("1234567890123456"), "1234 5678 9012 3456");
  // Characters, not bytes: a Chinese character is one place in a group.
  EXPECT_EQ(Utility::getFormatCardID("卡号一二三"), "卡号一二 三");
}

TEST(UtilityMasks, MobileNumbers) {
  EXPECT_EQ(Utility::maskMobile("13800138000"), "138****8000");
  EXPECT_EQ(Utility::maskMobile("138 0013 8000"), "138****8000");
  EXPECT_EQ(Utility::maskMobile(""), std::nullopt);
  // Short input must not fail; it keeps what there is of the first three.
  EXPECT_EQ(Utility::maskMobile("12"), "12****");
  EXPECT_EQ(Utility::maskMobile("1234567"), "123****");
}

TEST(UtilityMasks, LeftPadding) {
  EXPECT_EQ(Utility::leftPadding("7", 3, "0"), "007");
  EXPECT_EQ(Utility::leftPadding("1234", 3, "0"), "1234");
  EXPECT_EQ(Utility::leftPadding("ab", 4, "xy"), "xyxyab");
}

}  // namespace
