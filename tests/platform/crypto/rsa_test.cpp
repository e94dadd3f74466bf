/*
 * Checks RSA against one shared 1,024-bit key pair. It covers public-key encryption with
 * private-key decryption and the 128-byte block size for both PEM forms. It also rebuilds the same
 * public PEM from the raw modulus and exponent or from bare PKCS#1 DER. pemBody strips the armour
 * and Base64 so the tests can slice the DER directly at fixed offsets.
 */
#include <gtest/gtest.h>

#include "platform/crypto/base64.h"
#include "platform/crypto/crypto.h"
#include "platform/crypto/hex.h"

namespace platform::crypto {
namespace {

// One 1,024-bit pair for the whole suite: key generation is the slow part.
const RsaKeyPair& pair() {
  // A function-local static is built once on first call even across threads; value() throws if
  // generation fails, so every test using the pair stops early.
  static const RsaKeyPair keys = generateRsaKey(1024).value();
  return keys;
}

Bytes pemBody(const std::string& pem) {
  // Skips the BEGIN line, reads up to the END marker and drops the newlines between, leaving only
  // the Base64 body.
  size_t start = pem.find('\n') + 1;
  size_t end = pem.find("-----END");
  std::string body;
  for (size_t i = start; i < end; ++i) {
    if (pem[i] != '\n') body.push_back(pem[i]);
  }
  return base64Decode(body).value();
}

TEST(Rsa, EncryptsUnderThePublicKeyForThePrivateKey) {
  // 117 is the largest message accepted: the 128-byte block less 11 bytes; the next test shows 118
  // is refused.
  const Bytes text(117, 'x');
  auto cipher = rsaPublicEncrypt(pair().publicPem, text);
  ASSERT_TRUE(cipher);
  EXPECT_EQ(cipher->size(), 128u);
  EXPECT_EQ(rsaPrivateDecrypt(pair().privatePem, *cipher), text);
  EXPECT_EQ(rsaBlockSize(pair().publicPem), 128u);
  EXPECT_EQ(rsaBlockSize(pair().privatePem), 128u);
}

TEST(Rsa, RefusesWhatDoesNotFit) {
  EXPECT_EQ(rsaPublicEncrypt(pair().publicPem, Bytes(118, 'x')), std::nullopt);
  EXPECT_EQ(rsaPublicEncrypt("not a key", Bytes{1}), std::nullopt);
  // 128 arbitrary bytes do not decrypt to a well-formed padded block under either key.
  EXPECT_EQ(rsaPrivateDecrypt(pair().privatePem, Bytes(128, 0x33)), std::nullopt);
  EXPECT_EQ(rsaPublicDecrypt(pair().publicPem, Bytes(128, 0x33)), std::nullopt);
  EXPECT_EQ(rsaBlockSize(""), std::nullopt);
  EXPECT_EQ(generateRsaKey(100), std::nullopt);
}

TEST(Rsa, KeyFromComponentsIsTheSameKey) {
  auto decimal = rsaModulusDecimal(pair().publicPem).value();
  EXPECT_EQ(decimal.size(), 309u);
  // The SubjectPublicKeyInfo of a 1,024-bit key: 22 header bytes, then PKCS#1 with the
  // modulus INTEGER (leading zero byte) at offset 29.
  const Bytes spki = pemBody(pair().publicPem);
  // Offset 29 is 22 bytes of header, then 30 81 89 (3 bytes), then 02 81 81 (3 bytes), then the
  // zero byte. So the 128 bytes taken here are the modulus magnitude.
  const Bytes modulus(spki.begin() + 29, spki.begin() + 29 + 128);
  // The bytes 01 00 01 are the exponent 65537; the exact PEM match shows the generated key uses
  // it.
  auto rebuilt = rsaPublicPemFromComponents(modulus, Bytes{0x01, 0x00, 0x01});
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(*rebuilt, pair().publicPem);
  // An empty modulus and a zero exponent are both refused.
  EXPECT_EQ(rsaPublicPemFromComponents({}, Bytes{3}), std::nullopt);
  EXPECT_EQ(rsaPublicPemFromComponents(modulus, Bytes{0}), std::nullopt);
}

TEST(Rsa, Pkcs1DerIsAcceptedAndOtherStructuresAreNot) {
  const Bytes spki = pemBody(pair().publicPem);
  // Dropping the 22-byte header leaves the bare RSAPublicKey sequence that the function expects.
  const Bytes pkcs1(spki.begin() + 22, spki.end());
  EXPECT_EQ(rsaPublicPemFromPkcs1Der(pkcs1), pair().publicPem);
  // The full SubjectPublicKeyInfo and a copy short by one byte are both refused.
  EXPECT_EQ(rsaPublicPemFromPkcs1Der(spki), std::nullopt);
  EXPECT_EQ(rsaPublicPemFromPkcs1Der(Bytes(pkcs1.begin(), pkcs1.end() - 1)), std::nullopt);
  EXPECT_EQ(rsaPublicPemFromPkcs1Der({}), std::nullopt);
}

}  // namespace
}  // namespace platform::crypto
