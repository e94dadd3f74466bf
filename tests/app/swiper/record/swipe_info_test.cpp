/*
 * Pins down SwipeInfo's record behaviour: the defaults of a new record, the MAC input built by
 * joinMac, the zero fill of the plain amount, merging from a dictionary, and the static field
 * table. The expectations fix rules other code depends on, such as the field order of the MAC
 * string and the plain/enc pairing by name.
 */
#include <gtest/gtest.h>

#include "app/swiper/record/swipe_info.h"

namespace {

TEST(SwipeInfo, FreshRecordDefaults) {
  SwipeInfo info;
  EXPECT_EQ(info.spID(), "0001");
  EXPECT_EQ(info.securityChipTp(), "51");
  EXPECT_EQ(info.amountEncType(), 0);
  EXPECT_FALSE(info.isICMode());
  // Optional text fields start absent, not as empty strings.
  EXPECT_FALSE(info.time());
  EXPECT_FALSE(info.plainAmount());
}

TEST(SwipeInfo, JoinMacSkipsEmptyFieldsInItsOwnOrder) {
  SwipeInfo info;
  info.setTime("20160504090807");
  info.setCsn("CSN01");
  info.setEncAmount("A1B2");
  EXPECT_EQ(info.joinMac(), "20160504090807 A1B2 CSN01");

  info.setEncPin("PIN");            // never part of the MAC input
  info.setDynamicKey("DK");
  info.setPlainAccount("6222");
  info.setEncMerchantID("");        // empty counts as absent: no double blank
  EXPECT_EQ(info.joinMac(), "20160504090807 A1B2 CSN01");
}

TEST(SwipeInfo, JoinMacTakesAllTwelveFieldsInOrder) {
  SwipeInfo info;
  // Set in reverse order, so the result shows the order belongs to joinMac and not to the order of
  // the calls.
  info.setDcData("12");
  info.setIcNumber("11");
  info.setEncAccount2("10");
  info.setCsn("9");
  info.setEncTrack2("8");
  info.setEncAccount("7");
  info.setEncCurrency("6");
  info.setEncAmount("5");
  info.setEncOrderID("4");
  info.setEncTerminalID("3");
  info.setEncMerchantID("2");
  info.setTime("1");
  EXPECT_EQ(info.joinMac(), "1 2 3 4 5 6 7 8 9 10 11 12");
  // An empty record joins to an empty string, with no blanks.
  EXPECT_EQ(SwipeInfo().joinMac(), "");
}

TEST(SwipeInfo, PlainAmountIsZeroFilledToTheWidth) {
  struct Case {
    int64_t amount, width;
    std::string expected;
  };
  // A width no larger than the text leaves it unchanged. For -5 the zeros go in front of the sign,
  // giving "00-5".
  const Case cases[] = {
      {42, 12, "000000000042"}, {42, 1, "42"}, {42, 0, "42"}, {1000, 10, "0000001000"}, {-5, 4, "00-5"},
  };
  for (const Case& c : cases) {
    SwipeInfo info;
    info.setPlainAmount(c.amount, c.width);
    EXPECT_EQ(info.plainAmount(), c.expected) << c.amount << " / " << c.width;
  }
  EXPECT_EQ(SwipeInfo::fillZeroBeforString("12345", 3), "12345");
}

TEST(SwipeInfo, MergeSetsNineFieldsAndClearsMissingOnes) {
  SwipeInfo info;
  info.setMerchantName("old");
  info.setPlainPin("123456");
  // Merging sets the nine fields it knows. Those absent from the dictionary become absent too,
  // non-text values count as absent, and fields outside the nine are untouched.
  info.mergeFromDictionary({{"plainAmount", "12"}, {"plainCurrency", "156"}, {"sysProvide", 7}});
  EXPECT_EQ(info.plainAmount(), "12");  // unchanged, no zero fill
  EXPECT_EQ(info.plainCurrency(), "156");
  EXPECT_FALSE(info.merchantName());
  EXPECT_FALSE(info.sysProvide());      // not a text
  EXPECT_EQ(info.plainPin(), "123456"); // not one of the nine
}

TEST(SwipeInfo, FieldTableKeepsDeclaredOrderAndPairsByName) {
  const auto& fields = SwipeInfo::fields();
  ASSERT_EQ(fields.size(), 37u);
  EXPECT_STREQ(fields.front().name, "time");
  EXPECT_STREQ(fields[2].name, "icMode");
  EXPECT_STREQ(fields[19].name, "plainAmount");
  EXPECT_STREQ(fields.back().name, "amountEncType");
  for (const auto& field : fields) {
    std::string name = field.name;
    // Every plain field must have an enc partner of the same suffix; the encoder tests show plain
    // values returning in those partners.
    if (!name.starts_with("plain")) continue;
    std::string enc = "enc" + name.substr(5);
    bool found = false;
    for (const auto& other : fields) found = found || enc == other.name;
    EXPECT_TRUE(found) << name;
  }
}

}  // namespace
