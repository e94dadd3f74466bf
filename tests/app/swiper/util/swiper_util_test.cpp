/*
 * Checks the swiper utility functions against fixed inputs and expected outputs: block builders
 * for MAC, key, amount and PIN data, APDU text packaging, hex and padding helpers, money
 * formatting from fen, reply-tag extraction and input checks, random texts, and the mapping from
 * card-application names to labelled application objects. Byte results are compared as upper-case
 * hex through the local hex helper, which turns an absent result into a marker text so that
 * failures print readably.
 */
#include <gtest/gtest.h>

#include "app/swiper/record/card_app_obj.h"
#include "app/swiper/util/swiper_util.h"
#include "platform/crypto/hex.h"

namespace {

std::string hex(const std::optional<platform::Bytes>& bytes) {
  return bytes ? platform::hexEncodeUpper(*bytes) : "<none>";
}

TEST(VLSwiperUtilBlocks, MacDataAlwaysEndsWithTheExtraBlock) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // The text's bytes are followed by 80 and zero fill up to a multiple of eight bytes, so an
  // eight-byte text gets a whole padding block; one more block of the same form then ends each
  // expected result.
  const Case cases[] = {
      {"", "8000000000000000" "8000000000000000"},
      {"abc", "6162638000000000" "8000000000000000"},
      {"abcdefg", "6162636465666780" "8000000000000000"},
      {"abcdefgh", "6162636465666768" "8000000000000000" "8000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(hex(VLSwiperUtil::macData(c.text)), c.expected) << c.text;
}

TEST(VLSwiperUtilBlocks, KeyAmountAndPinBlocks) {
  EXPECT_EQ(hex(VLSwiperUtil::keyData("12345678")), "3132333435363738");
  EXPECT_EQ(hex(VLSwiperUtil::keyData("123456789")), "3132333435363738" "3900000000000000");
  // Twelve digits become eight bytes with zero fill on the right; a non-digit gives no result.
  EXPECT_EQ(hex(VLSwiperUtil::amountData("000000001000")), "0000000010000000");
  EXPECT_EQ(hex(VLSwiperUtil::amountData("12x")), "<none>");
  // Only six-digit PINs are accepted: a length digit, the PIN, then F fill to sixteen hex
  // characters.
  EXPECT_EQ(hex(VLSwiperUtil::pinData("123456")), "06123456FFFFFFFF");
  for (const char* bad : {"12345", "1234567", "12a456", ""})
    EXPECT_FALSE(VLSwiperUtil::pinData(bad)) << bad;
}

TEST(VLSwiperUtilBlocks, ApduTexts) {
  EXPECT_EQ(VLSwiperUtil::packageDesApdu("abc"), "80FA000008616263" "0000000000");
  EXPECT_EQ(VLSwiperUtil::packageDesApdu(""), "80FA000000");
  // 248 is a multiple of eight, so no padding is added: five header bytes plus 248 data bytes, two
  // hex characters each. One byte more is refused.
  EXPECT_EQ(VLSwiperUtil::packageDesApdu(std::string(248, 'a'))->size(), (5u + 248u) * 2);
  EXPECT_FALSE(VLSwiperUtil::packageDesApdu(std::string(249, 'a')));
  // The amount is padded with zeros on the right to sixteen characters; a longer one is kept as it
  // is.
  EXPECT_EQ(VLSwiperUtil::packageAmount("12"), "80FA000010" "12" "00000000000000");
  EXPECT_EQ(VLSwiperUtil::packageAmount("12345678901234567"), "80FA000010" "12345678901234567");
}

TEST(VLSwiperUtilText, HexAndPadding) {
  // An odd-length text gets a leading zero nibble.
  EXPECT_EQ(hex(VLSwiperUtil::hexDecode("abc")), "0ABC");
  EXPECT_EQ(VLSwiperUtil::hexEncode({0x0A, 0xBC}), "0ABC");
  EXPECT_FALSE(VLSwiperUtil::hexDecode("0g"));
  EXPECT_EQ(VLSwiperUtil::leftPadding("7", 3, "0"), "007");
  EXPECT_EQ(VLSwiperUtil::leftPadding("1234", 3, "0"), "1234");

  // Prefilled with x so the check shows the terminator is written: two characters per byte plus a
  // NUL, and a lone NUL for zero bytes.
  char out[5] = {'x', 'x', 'x', 'x', 'x'};
  const uint8_t bytes[] = {0xAB, 0x01};
  swiperHexFromBytes(bytes, 2, out);
  EXPECT_STREQ(out, "AB01");
  swiperHexFromBytes(bytes, 0, out);
  EXPECT_STREQ(out, "");
}

TEST(VLSwiperUtilText, MoneyIsExactFromFen) {
  EXPECT_EQ(VLSwiperUtil::formatMoney("12345", true), "￥123.45");
  EXPECT_EQ(VLSwiperUtil::formatMoney("12345", false), "123.45");
  EXPECT_EQ(VLSwiperUtil::getFormatMoneyAndSymbol("5"), "￥0.05");
  EXPECT_EQ(VLSwiperUtil::formatMoney("000000001000", false), "10.00");
  // All 21 digits survive, more than a double could hold exactly; a text that is not a number
  // formats as zero.
  EXPECT_EQ(VLSwiperUtil::formatMoney("123456789012345678901", false), "1234567890123456789.01");
  EXPECT_EQ(VLSwiperUtil::formatMoney("abc", false), "0.00");
}

TEST(VLSwiperUtilText, RepliesAndChecks) {
  EXPECT_EQ(VLSwiperUtil::codeFromResponse("<x><responseCode>55</responseCode></x>"), "55");
  // Both the opening and the closing tag must be present.
  EXPECT_FALSE(VLSwiperUtil::codeFromResponse("<x/>"));
  EXPECT_FALSE(VLSwiperUtil::codeFromResponse("<responseCode>5"));
  EXPECT_EQ(VLSwiperUtil::dcDataFromResponse("<DCData>9F26</DCData>"), "9F26");
  EXPECT_FALSE(VLSwiperUtil::dcDataFromResponse("<DCData>9F26"));
  EXPECT_TRUE(VLSwiperUtil::isNumberAndLengthEqualsFour("0123"));
  EXPECT_FALSE(VLSwiperUtil::isNumberAndLengthEqualsFour("012a"));
  EXPECT_FALSE(VLSwiperUtil::isNumberAndLengthEqualsFour("01234"));
  EXPECT_TRUE(VLSwiperUtil::isValidCardExpireDate("9912"));
  EXPECT_FALSE(VLSwiperUtil::isValidCardExpireDate("0001"));
}

TEST(VLSwiperUtilRandom, DynamicKeyAndRandomText) {
  EXPECT_EQ(VLSwiperUtil::genDynamicKey().size(), 8u);
  std::string text = VLSwiperUtil::randomString(200);
  EXPECT_EQ(text.size(), 200u);
  // The allowed alphabet leaves out q.
  EXPECT_EQ(text.find('q'), std::string::npos);
  EXPECT_EQ(text.find_first_not_of("0123456789wertyuiopasdfghjklzxcvbnm"), std::string::npos);
  EXPECT_EQ(VLSwiperUtil::getNowDateTime().size(), 14u);
}

TEST(VLSwiperUtilCardApps, ClassesDecideLabelAndLists) {
  struct Case {
    std::vector<std::string> names;
    std::set<std::string> exclude, white;
    std::vector<std::pair<std::string, std::string>> expected;  // code, label
  };
  // A known name gets its label, an unknown one its upper-cased name, and an empty one is dropped;
  // the exclude set removes matching names and a non-empty white set keeps only matching ones,
  // with JETCO AID 1 matching JETCO AID.
  const Case cases[] = {
      {{"Quasi Credit"}, {}, {}, {{"Quasi Credit", "准贷记卡"}}},
      {{"Quasi Credit"}, {}, {"DEBIT"}, {}},
      {{"PBOC DEBIT"}, {"DEBIT"}, {}, {}},
      {{"MY APP"}, {}, {}, {{"MY APP", "MY APP"}}},
      {{"my app", "", "Visa Credit", "ElectronicCash"},
       {},
       {},
       {{"my app", "MY APP"}, {"Visa Credit", "信用卡"}, {"ElectronicCash", "电子现金"}}},
      {{"PBOC DEBIT", "JETCO AID 1"}, {}, {"JETCO AID"}, {{"JETCO AID 1", "积分消费"}}},
  };
  for (const Case& c : cases) {
    auto apps = VLSwiperUtil::getCardAppsWithAppSource(c.names, c.exclude, c.white);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& app : apps) got.emplace_back(app->appCode(), app->appDescription());
    EXPECT_EQ(got, c.expected) << (c.names.empty() ? "" : c.names[0]);
  }
}

}  // namespace
