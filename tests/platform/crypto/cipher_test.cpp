/*
 * Checks the byte-level cipher and digest helpers against known answers, then against each other.
 * These are DES, triple DES, AES, SHA-1 and SHA-256. Each cipher is called as a free function
 * taking a key, optional IV, data, a Direction and a Padding. Failures come back as an empty
 * optional rather than an exception. The tests cover agreement between triple-DES key forms,
 * PKCS#7 length rules across block boundaries, and refusal of wrong key, IV or block sizes and bad
 * padding.
 */
#include <gtest/gtest.h>

#include "platform/crypto/crypto.h"
#include "platform/crypto/hex.h"

namespace platform::crypto {
namespace {

// Unwrapping with value() throws on malformed hex, so a mistyped test vector stops the test
// instead of comparing against nothing.
Bytes hex(std::string_view text) { return hexDecode(text).value(); }

constexpr auto kEncrypt = Direction::encrypt;
constexpr auto kDecrypt = Direction::decrypt;

// Known-answer checks: one block each for DES and AES-128, and the digest of the three bytes "abc"
// for both hashes.
TEST(Cipher, PublishedVectors) {
  // FIPS 81 (DES), FIPS 197 appendix C.1 (AES-128), SP 800-67 style equal-key 3DES.
  EXPECT_EQ(desEcb(hex("0123456789ABCDEF"), hex("4E6F772069732074"), kEncrypt),
            hex("3FA40E8A984D4815"));
  EXPECT_EQ(aesEcb(hex("000102030405060708090A0B0C0D0E0F"),
                   hex("00112233445566778899AABBCCDDEEFF"), kEncrypt),
            hex("69C4E0D86A7B0430D8CDB78070B4C55A"));
  EXPECT_EQ(sha1({'a', 'b', 'c'}), hex("A9993E364706816ABA3E25717850C26C9CD0D89D"));
  EXPECT_EQ(sha256({'a', 'b', 'c'}),
            hex("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
}

TEST(Cipher, TripleDesKeyForms) {
  // Two 8-byte halves; the 16-byte key K1K2 should behave exactly like the 24-byte key K1K2K1.
  const Bytes k1 = hex("0123456789ABCDEF"), k2 = hex("FEDCBA9876543210");
  Bytes twoKeys = k1;
  twoKeys.insert(twoKeys.end(), k2.begin(), k2.end());
  Bytes threeKeys = twoKeys;
  threeKeys.insert(threeKeys.end(), k1.begin(), k1.end());
  // Ten bytes, so PKCS#7 pads them to 16 and both key forms cover two blocks.
  const Bytes data = hex("00112233445566778899");
  EXPECT_EQ(tripleDesEcb(twoKeys, data, kEncrypt, Padding::pkcs7),
            tripleDesEcb(threeKeys, data, kEncrypt, Padding::pkcs7));
  // Three equal parts make triple DES collapse to single DES.
  Bytes same = k1;
  same.insert(same.end(), k1.begin(), k1.end());
  same.insert(same.end(), k1.begin(), k1.end());
  // Encrypt, decrypt, encrypt under one key leaves a single encryption, so the output must match
  // plain DES with padding.
  EXPECT_EQ(tripleDesEcb(same, data, kEncrypt, Padding::pkcs7),
            desEcb(k1, data, kEncrypt, Padding::pkcs7));
}

TEST(Cipher, Pkcs7RoundTripsAndPadsAFullBlock) {
  const Bytes desKey = hex("133457799BBCDFF1");
  const Bytes aesKey(32, 0x42), iv(16, 0x07), desIv(8, 0x01);
  // Lengths sit on both sides of the 8- and 16-byte block edges, including empty input.
  for (size_t length : {0u, 1u, 7u, 8u, 15u, 16u, 33u}) {
    const Bytes data(length, 0x5a);
    auto des = desEcb(desKey, data, kEncrypt, Padding::pkcs7);
    ASSERT_TRUE(des);
    // PKCS#7 always adds at least one byte: length 0 gives 8, 7 gives 8, 8 gives 16, 33 gives 40.
    EXPECT_EQ(des->size(), (length / 8 + 1) * 8);
    EXPECT_EQ(desEcb(desKey, *des, kDecrypt, Padding::pkcs7), data);
    auto cbc = tripleDesCbc(Bytes(24, 3), desIv, data, kEncrypt, Padding::pkcs7);
    EXPECT_EQ(tripleDesCbc(Bytes(24, 3), desIv, *cbc, kDecrypt, Padding::pkcs7), data);
    auto aes = aesCbc(aesKey, iv, data, kEncrypt, Padding::pkcs7);
    // For AES: 15 gives 16, 16 gives 32, 33 gives 48.
    EXPECT_EQ(aes->size(), (length / 16 + 1) * 16);
    EXPECT_EQ(aesCbc(aesKey, iv, *aes, kDecrypt, Padding::pkcs7), data);
  }
}

TEST(Cipher, FailuresAreNullopt) {
  const Bytes key8(8, 1), block(8, 2);
  // A 7-byte DES key is refused, as are a triple-DES key of 8 bytes, a 7-byte IV and a 20-byte AES
  // key below.
  EXPECT_EQ(desEcb(Bytes(7, 1), block, kEncrypt), std::nullopt);
  // Without padding the input must be a whole number of blocks; 9 bytes is not.
  EXPECT_EQ(desEcb(key8, Bytes(9, 2), kEncrypt), std::nullopt);  // unpadded partial block
  EXPECT_EQ(tripleDesEcb(Bytes(8, 1), block, kEncrypt), std::nullopt);
  EXPECT_EQ(tripleDesCbc(Bytes(24, 1), Bytes(7, 0), block, kEncrypt), std::nullopt);
  EXPECT_EQ(aesEcb(Bytes(20, 1), Bytes(16, 0), kEncrypt), std::nullopt);
  // Under this wrong key the padding comes out invalid.
  auto sealed = desEcb(key8, block, kEncrypt, Padding::pkcs7).value();
  EXPECT_EQ(desEcb(Bytes(8, 9), sealed, kDecrypt, Padding::pkcs7), std::nullopt);
  // Empty ciphertext has no final block to read padding from, so unpadding fails.
  EXPECT_EQ(desEcb(key8, {}, kDecrypt, Padding::pkcs7), std::nullopt);
  EXPECT_EQ(tripleDesEcb(Bytes(24, 1), {}, kDecrypt, Padding::pkcs7), std::nullopt);
  // A final block whose padding bytes disagree.
  auto bad = desEcb(key8, hex("0102030405060303"), kEncrypt).value();
  EXPECT_EQ(desEcb(key8, bad, kDecrypt, Padding::pkcs7), std::nullopt);
}

}  // namespace
}  // namespace platform::crypto
