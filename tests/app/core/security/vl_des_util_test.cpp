/*
 * Tests VLDesUtil, which encrypts text to uppercase hex with DES in ECB mode and PKCS#7 padding,
 * and decrypts hex back to text. Keys may be 8, 16 or 24 bytes, given as bytes or as hex text. An
 * 8-byte key repeated three times computes the same as single DES, and a 16-byte key the same as
 * its 24-byte form. Decryption accepts either hex case and gives nullopt on bad hex, partial
 * blocks, a wrong key length or plain text that is not UTF-8. A seeded random loop checks that
 * anything decrypted re-encrypts and decrypts to the same text.
 */
#include <gtest/gtest.h>

#include <random>

#include "app/core/security/vl_des_util.h"
#include "platform/crypto/crypto.h"
#include "platform/crypto/hex.h"

namespace {

using platform::Bytes;
namespace crypto = platform::crypto;

Bytes hex(std::string_view text) { return platform::hexDecode(text).value(); }

const Bytes kKey8 = hex("0123456789ABCDEF");
const Bytes kKey16 = hex("0123456789ABCDEFFEDCBA9876543210");
// The 24-byte key is the 16-byte key followed by its first 8 bytes again (K1 K2 K1), so both forms
// must encrypt alike.
const Bytes kKey24 = hex("0123456789ABCDEFFEDCBA98765432100123456789ABCDEF");

TEST(VLDesUtil, AbcIsOneBlockOfSingleDesWithPadding) {
  auto cipher = VLDesUtil::desEncrypt("abc", kKey8);
  ASSERT_TRUE(cipher);
  // Three bytes pad to one 8-byte block, shown as 16 hex characters.
  EXPECT_EQ(cipher->size(), 16u);
  auto expected = crypto::desEcb(kKey8, {'a', 'b', 'c'}, crypto::Direction::encrypt,
                                 crypto::Padding::pkcs7);
  EXPECT_EQ(*cipher, platform::hexEncodeUpper(*expected));
  // The session key written three times computes the same as the key alone.
  Bytes thrice = kKey8;
  // Two more copies give K K K. Triple DES with three equal keys reduces to single DES, so the
  // cipher must match.
  for (int i = 0; i < 2; ++i) thrice.insert(thrice.end(), kKey8.begin(), kKey8.end());
  EXPECT_EQ(VLDesUtil::desEncrypt("abc", thrice), cipher);
}

TEST(VLDesUtil, KeyFormsAgree) {
  const std::string text = "商户 12345678 merchant";  // 26 bytes: four blocks after padding
  auto withBytes = VLDesUtil::desEncrypt(text, kKey16);
  ASSERT_TRUE(withBytes);
  // 26 / 8 + 1 = 4 blocks of 16 hex characters, 64 in all. The +1 also covers exact multiples of
  // 8, where PKCS#7 adds a whole block.
  EXPECT_EQ(withBytes->size(), 16 * (text.size() / 8 + 1));
  EXPECT_EQ(VLDesUtil::desEncrypt(text, kKey24), withBytes);
  // The same 16-byte key given as lowercase hex text is accepted.
  EXPECT_EQ(VLDesUtil::desEncrypt(text, std::string_view("0123456789abcdeffedcba9876543210")),
            withBytes);
  // desCryptWithKey works on raw bytes and returns raw bytes, with no hex step.
  EXPECT_EQ(VLDesUtil::desCryptWithKey(kKey16, Bytes(text.begin(), text.end()), true),
            VLDesUtil::desCryptWithKey(kKey24, Bytes(text.begin(), text.end()), true));
}

TEST(VLDesUtil, DecryptsEitherCase) {
  for (const Bytes& key : {kKey8, kKey16, kKey24}) {
    auto cipher = VLDesUtil::desEncrypt("6222 0210 0111 2223", key).value();
    std::string lower = cipher;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(VLDesUtil::desDecrypt(cipher, key), "6222 0210 0111 2223");
    // Lowercase cipher text and an uppercase hex key both decrypt.
    EXPECT_EQ(VLDesUtil::desDecrypt(lower, platform::hexEncodeUpper(key)), "6222 0210 0111 2223");
  }
}

TEST(VLDesUtil, FailuresGiveNothing) {
  const std::string good = VLDesUtil::desEncrypt("abc", kKey8).value();
  EXPECT_EQ(VLDesUtil::desEncrypt("", kKey8), std::nullopt);
  EXPECT_EQ(VLDesUtil::desDecrypt("", kKey8), std::nullopt);
  // Refusals: a non-hex character in a hex key, an odd-length hex key (15 characters), a 12-byte
  // key and an empty key.
  EXPECT_EQ(VLDesUtil::desEncrypt("abc", std::string_view("01234567Z9ABCDEF")), std::nullopt);
  EXPECT_EQ(VLDesUtil::desEncrypt("abc", std::string_view("0123456789ABCDE")), std::nullopt);
  EXPECT_EQ(VLDesUtil::desEncrypt("abc", Bytes(12, 1)), std::nullopt);
  EXPECT_EQ(VLDesUtil::desEncrypt("abc", Bytes{}), std::nullopt);
  EXPECT_EQ(VLDesUtil::desDecrypt(good.substr(1), kKey8), std::nullopt);          // odd length
  EXPECT_EQ(VLDesUtil::desDecrypt("X" + good.substr(1), kKey8), std::nullopt);    // not hex
  EXPECT_EQ(VLDesUtil::desDecrypt(good.substr(0, 14), kKey8), std::nullopt);      // short block
  // A 10-byte key is no accepted length.
  EXPECT_EQ(VLDesUtil::desDecrypt(good, hex("0123456789ABCDEE0000")), std::nullopt);
}

TEST(VLDesUtil, BytesThatAreNotUtf8AreRefused) {
  const Bytes cases[] = {
      {0xff},                    // never a UTF-8 byte
      {'a', 0xc3},               // truncated two-byte form
      {0xc0, 0xaf},              // overlong "/"
      {0xed, 0xa0, 0x80},        // surrogate half
      {0xf4, 0x90, 0x80, 0x80},  // above U+10FFFF
      {0xe2, 0x28, 0xa1},        // bad continuation
  };
  for (const Bytes& plain : cases) {
    // desCryptWithKey encrypts any bytes without a UTF-8 check, so each bad sequence can be turned
    // into cipher text that decryption must refuse.
    auto cipher = VLDesUtil::desCryptWithKey(kKey8, plain, true).value();
    EXPECT_EQ(VLDesUtil::desDecrypt(platform::hexEncodeUpper(cipher), kKey8), std::nullopt)
        << platform::hexEncodeUpper(plain);
  }
  // Valid four-, two- and three-byte UTF-8 sequences must round-trip unchanged.
  const std::string valid = "\xF0\x9F\x92\xB3 ¥1.00 \xE4\xB8\xAD";
  auto cipher = VLDesUtil::desEncrypt(valid, kKey8).value();
  EXPECT_EQ(VLDesUtil::desDecrypt(cipher, kKey8), valid);
}

// Arbitrary text where cipher text is expected must give a value or nothing, never crash.
TEST(VLDesUtil, GarbageInputIsHandled) {
  std::mt19937 random(99);
  // The explicit length 29 keeps the embedded NUL. The first 22 characters are exactly the hex
  // digits in both cases, and the last 7 are not hex.
  const std::string alphabet("0123456789abcdefABCDEFxyz \n\x00\xff", 29);
  for (int i = 0; i < 3000; ++i) {
    // Mostly well-formed hex of whole blocks, so that padding and UTF-8 checks get reached.
    std::string text(random() % 5 * 16 + (random() % 4 == 0 ? random() % 3 : 0), '0');
    // Three times in four only hex digits are drawn, so most texts reach the padding and UTF-8
    // checks.
    const size_t range = random() % 4 == 0 ? alphabet.size() : 22;
    for (char& c : text) c = alphabet[random() % range];
    // 16 hex characters give an 8-byte key and 48 give a 24-byte key. Only the first 16 alphabet
    // characters are drawn, so the key is always valid hex.
    std::string key(random() % 3 == 0 ? 16 : 48, '0');
    for (char& c : key) c = alphabet[random() % 16];
    auto plain = VLDesUtil::desDecrypt(text, std::string_view(key));
    // Empty results are skipped because empty text cannot be encrypted.
    if (plain && !plain->empty()) {
      auto again = VLDesUtil::desEncrypt(*plain, std::string_view(key));
      ASSERT_TRUE(again);
      EXPECT_EQ(VLDesUtil::desDecrypt(*again, std::string_view(key)), plain);
    }
  }
}

}  // namespace
