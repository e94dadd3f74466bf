/*
 * Tests RSAManager, which stores a gateway public key under a tag, both as a keychain item and as
 * a file in the sandbox caches folder. It also encrypts text with that key in 117-byte pieces to
 * 128-byte blocks and decrypts hex text that the gateway sealed with its private key. Two 1024-bit
 * key pairs are made once for the suite. Each fixture test installs one with refreshPublicKey from
 * its decimal modulus and exponent, and must do so before calling encrypt or decrypt on the tag.
 * Results are checked with the matching private key, through platform::crypto or raw OpenSSL EVP
 * calls. Free-standing tests cover the decimal, hex and random-text helpers, SPKI header stripping
 * and PEM file reading.
 */
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "app/core/security/rsa_manager.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/crypto.h"
#include "platform/foundation/keychain.h"
#include "platform/foundation/sandbox.h"
#include "tests/support/test_support.h"

namespace {

using platform::Bytes;
namespace crypto = platform::crypto;

// The tag names both the keychain item, matched in tagQuery, and the file in the caches folder
// checked by the first test.
const std::string kTag = "tarvik";
// 47 characters: 32 hex digits, a '|' and 14 digits. That is the shape of the seed text the
// security context sends, and it fits in one 117-byte piece.
const std::string kSeedText = "00112233445566778899AABBCCDDEEFF|20240601123456";

struct GatewayKey {
  crypto::RsaKeyPair pair;
  // The modulus as decimal text, the form refreshPublicKey takes.
  std::string modulusDecimal;
};

// Two 1,024-bit key pairs for the suite, as the gateway would hold them.
const GatewayKey& gatewayKey(int which) {
  // A function-local static, so both pairs are generated on the first call and reused by every
  // later test in the process.
  static const GatewayKey keys[2] = {
      [] {
        auto pair = crypto::generateRsaKey(1024).value();
        return GatewayKey{pair, crypto::rsaModulusDecimal(pair.publicPem).value()};
      }(),
      [] {
        auto pair = crypto::generateRsaKey(1024).value();
        return GatewayKey{pair, crypto::rsaModulusDecimal(pair.publicPem).value()};
      }()};
  // which must be 0 or 1.
  return keys[which];
}

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Splits the cipher into 128-byte blocks, the byte length of a 1024-bit modulus, then decrypts
// each block and joins the results. A failing block is recorded as a test failure and left out, so
// the output comes back short.
Bytes privateDecrypt(const GatewayKey& key, const Bytes& cipher, size_t blockSize = 128) {
  Bytes plain;
  for (size_t at = 0; at < cipher.size(); at += blockSize) {
    auto piece = crypto::rsaPrivateDecrypt(
        key.pair.privatePem, Bytes(cipher.begin() + at, cipher.begin() + at + blockSize));
    EXPECT_TRUE(piece);
    if (piece) plain.insert(plain.end(), piece->begin(), piece->end());
  }
  return plain;
}

// What the gateway sends back: PKCS#1 v1.5 type 1 blocks made with its private key.
Bytes privateSeal(const GatewayKey& key, const Bytes& piece) {
  // Reads the private key PEM from a memory buffer. The BIO is freed once the key is parsed.
  BIO* bio = BIO_new_mem_buf(key.pair.privatePem.data(), static_cast<int>(key.pair.privatePem.size()));
  EVP_PKEY* pkey = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(pkey, nullptr);
  // Signing with PKCS#1 padding and no digest pads the raw piece itself into a type 1 block, which
  // a public-key decrypt recovers exactly.
  EVP_PKEY_sign_init(ctx);
  EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
  size_t length = 0;
  // The first call, with a null output, only reports the signature length (128 bytes here). The
  // second call fills the buffer.
  EVP_PKEY_sign(ctx, nullptr, &length, piece.data(), piece.size());
  Bytes out(length);
  EVP_PKEY_sign(ctx, out.data(), &length, piece.data(), piece.size());
  out.resize(length);
  EVP_PKEY_CTX_free(ctx);
  EVP_PKEY_free(pkey);
  return out;
}

// Matches keychain items by class, key type and the tag's bytes as applicationTag, and is used to
// count how many keys sit under kTag.
platform::Value tagQuery() {
  platform::Value query = platform::Value::object();
  query["class"] = "keys";
  query["keyType"] = "rsa";
  query["applicationTag"] = platform::Value::binary(bytes(kTag));
  return query;
}

// Each test starts with an empty sandbox, so with an empty caches folder and keychain.
using RSAManagerTest = velmora::test::SandboxTest;

TEST_F(RSAManagerTest, SeedTextFitsOneBlockForTheGateway) {
  // The exponent is also passed as decimal text.
  ASSERT_TRUE(RSAManager::refreshPublicKey(kTag, gatewayKey(0).modulusDecimal, "65537"));
  EXPECT_TRUE(std::filesystem::exists(platform::Sandbox::caches() / kTag));
  auto cipher = RSAManager::encryptWithPublicKey(kTag, kSeedText);
  ASSERT_TRUE(cipher);
  // 47 bytes is at most 117, so one block of 128 bytes; hexEncode doubles that to 256 characters.
  EXPECT_EQ(cipher->size(), 128u);
  EXPECT_EQ(RSAManager::hexEncode(*cipher).size(), 256u);
  EXPECT_EQ(privateDecrypt(gatewayKey(0), *cipher), bytes(kSeedText));
}

TEST_F(RSAManagerTest, LongTextGoesInPiecesOf117Bytes) {
  ASSERT_TRUE(RSAManager::refreshPublicKey(kTag, gatewayKey(0).modulusDecimal, "65537"));
  // 300 characters split as 117 + 117 + 66, giving three blocks, or 384 bytes.
  std::string text(300, ' ');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  auto cipher = RSAManager::encryptWithPublicKey(kTag, text);
  ASSERT_TRUE(cipher);
  EXPECT_EQ(cipher->size(), 384u);
  // The third block, from byte 256, must decrypt to exactly the text from character 234 on (2 ×
  // 117). This shows the pieces are cut in order at 117-byte boundaries.
  auto last = crypto::rsaPrivateDecrypt(gatewayKey(0).pair.privatePem,
                                        Bytes(cipher->begin() + 256, cipher->end()));
  EXPECT_EQ(last, bytes(std::string_view(text).substr(234)));
  EXPECT_EQ(privateDecrypt(gatewayKey(0), *cipher), bytes(text));
  // Empty text gives an empty cipher, not nullopt.
  EXPECT_EQ(RSAManager::encryptWithPublicKey(kTag, ""), Bytes{});
}

TEST_F(RSAManagerTest, DecryptsWhatThePrivateKeySealed) {
  ASSERT_TRUE(RSAManager::refreshPublicKey(kTag, gatewayKey(0).modulusDecimal, "65537"));
  const std::string text(150, 'q');
  // 150 characters are sealed as 117 + 33, each into its own 128-byte block. The two blocks are
  // joined and passed as hex, the form decryptWithPublicKey takes.
  Bytes sealed = privateSeal(gatewayKey(0), bytes(std::string_view(text).substr(0, 117)));
  Bytes tail = privateSeal(gatewayKey(0), bytes(std::string_view(text).substr(117)));
  sealed.insert(sealed.end(), tail.begin(), tail.end());
  EXPECT_EQ(RSAManager::decryptWithPublicKey(kTag, RSAManager::hexEncode(sealed)), bytes(text));
  // 256 hex zeros make one all-zero 128-byte block, which does not unwrap to a valid sealed piece.
  EXPECT_EQ(RSAManager::decryptWithPublicKey(kTag, std::string(256, '0')), std::nullopt);
  EXPECT_EQ(RSAManager::decryptWithPublicKey(kTag, "zz"), std::nullopt);
}

TEST_F(RSAManagerTest, NoKeyUnderTheTagMeansNoCipher) {
  EXPECT_EQ(RSAManager::getPublicKeyReference("nobody"), std::nullopt);
  EXPECT_EQ(RSAManager::encryptWithPublicKey("nobody", "x"), std::nullopt);
  EXPECT_EQ(RSAManager::decryptWithPublicKey("nobody", "00"), std::nullopt);
  // An item under the tag whose bytes are no key is no key either.
  EXPECT_EQ(RSAManager::addPeerPublicKey("broken", Bytes{0x30, 0x00}), std::nullopt);
  EXPECT_EQ(RSAManager::encryptWithPublicKey("broken", "x"), std::nullopt);
}

TEST_F(RSAManagerTest, RefreshReplacesTheKey) {
  ASSERT_TRUE(RSAManager::refreshPublicKey(kTag, gatewayKey(0).modulusDecimal, "65537"));
  // A second refresh under the same tag must leave exactly one keychain item, and encryption must
  // then follow the new key only.
  ASSERT_TRUE(RSAManager::refreshPublicKey(kTag, gatewayKey(1).modulusDecimal, "65537"));
  EXPECT_EQ(platform::Keychain::shared().find(tagQuery()).size(), 1u);
  auto cipher = RSAManager::encryptWithPublicKey(kTag, kSeedText).value();
  EXPECT_EQ(crypto::rsaPrivateDecrypt(gatewayKey(0).pair.privatePem, cipher), std::nullopt);
  EXPECT_EQ(crypto::rsaPrivateDecrypt(gatewayKey(1).pair.privatePem, cipher), bytes(kSeedText));
}

TEST_F(RSAManagerTest, UnreadableNumbersLeaveTheKeychainAsItWas) {
  ASSERT_TRUE(RSAManager::refreshPublicKey(kTag, gatewayKey(0).modulusDecimal, "65537"));
  const std::string modulus = gatewayKey(1).modulusDecimal;
  // Each refusal below covers one input: an empty modulus, a zero modulus, a non-digit at position
  // 100, a negative exponent and a tag containing "../".
  EXPECT_FALSE(RSAManager::refreshPublicKey(kTag, "", "65537"));
  EXPECT_FALSE(RSAManager::refreshPublicKey(kTag, "0", "65537"));
  EXPECT_FALSE(RSAManager::refreshPublicKey(kTag, modulus.substr(0, 100) + "x" + modulus.substr(101),
                                            "65537"));
  EXPECT_FALSE(RSAManager::refreshPublicKey(kTag, modulus, "-3"));
  EXPECT_FALSE(RSAManager::refreshPublicKey("../escape", modulus, "65537"));
  auto cipher = RSAManager::encryptWithPublicKey(kTag, kSeedText).value();
  // The key from the first refresh still works, so the failed refreshes left the stored key
  // untouched.
  EXPECT_EQ(privateDecrypt(gatewayKey(0), cipher), bytes(kSeedText));
  // The "../escape" tag must not have created a file at the path the test expects it to reach
  // outside the caches folder.
  EXPECT_FALSE(std::filesystem::exists(sandboxRoot() / "Library" / "escape"));
}

TEST(RSAManagerText, DecimalToHex) {
  // Leading zeros are dropped ("000" gives "0", "0042" gives "2a") and output is lowercase. 2^64 -
  // 1 and 2^64 show no 64-bit limit. Empty text, letters, a sign or a leading space give nullopt.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"0", "0"},   {"000", "0"},  {"15", "f"},   {"16", "10"},           {"255", "ff"},
      {"256", "100"}, {"0042", "2a"}, {"18446744073709551615", "ffffffffffffffff"},
      {"18446744073709551616", "10000000000000000"},
      {"", std::nullopt}, {"12a", std::nullopt}, {"-1", std::nullopt}, {" 1", std::nullopt},
  };
  for (const auto& [decimal, hex] : cases) {
    EXPECT_EQ(RSAManager::decimalToHex(decimal), hex) << decimal;
  }
}

TEST(RSAManagerText, DecimalToHexAgreesWithOpenSslOnLongNumbers) {
  std::mt19937 random(5);
  for (int i = 0; i < 300; ++i) {
    // Lengths run from 1 to 320 digits and may start with zeros.
    std::string decimal(1 + random() % 320, '0');
    for (char& c : decimal) c = static_cast<char>('0' + random() % 10);
    BIGNUM* bn = nullptr;
    // BN_dec2bn returns the count of characters it parsed, so zero means the text was refused.
    ASSERT_GT(BN_dec2bn(&bn, decimal.c_str()), 0);
    char* hex = BN_bn2hex(bn);
    std::string expected = hex;
    OPENSSL_free(hex);
    BN_free(bn);
    // OpenSSL prints uppercase and may start with a zero. Lowercasing and stripping leading zeros,
    // with "0" for zero itself, puts its output in decimalToHex's form.
    for (char& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t first = expected.find_first_not_of('0');
    expected = first == std::string::npos ? "0" : expected.substr(first);
    ASSERT_EQ(RSAManager::decimalToHex(decimal), expected) << decimal;
  }
}

TEST(RSAManagerText, HexAndRandomText) {
  // Odd-length hex gets an implied leading zero nibble: "abc" is 0a bc. Both cases are read.
  EXPECT_EQ(RSAManager::hexDecode("abc"), (Bytes{0x0a, 0xbc}));
  EXPECT_EQ(RSAManager::hexDecode("ABCD"), (Bytes{0xab, 0xcd}));
  EXPECT_EQ(RSAManager::hexDecode("xyz"), std::nullopt);
  // Output is uppercase, two digits per byte.
  EXPECT_EQ(RSAManager::hexEncode({0x0a, 0xbc}), "0ABC");

  // Ten digits plus 25 lowercase letters; 'q' is not among them.
  const std::string alphabet = "0123456789wertyuiopasdfghjklzxcvbnm";
  const std::string text = RSAManager::randomString(500);
  EXPECT_EQ(text.size(), 500u);
  EXPECT_EQ(text.find_first_not_of(alphabet), std::string::npos);
  // Over 500 draws, more than 25 distinct characters are expected, which catches a generator stuck
  // on a few values.
  EXPECT_GT(std::set<char>(text.begin(), text.end()).size(), 25u);
  EXPECT_EQ(RSAManager::randomString(0), "");
}

TEST(RSAManagerKeyFile, StripsTheSubjectPublicKeyInfoHeader) {
  const std::string& pem = gatewayKey(0).pair.publicPem;
  std::string body;
  // Collects the base64 body between the BEGIN line and the END marker, dropping newlines.
  for (size_t i = pem.find('\n') + 1; i < pem.find("-----END"); ++i) {
    if (pem[i] != '\n') body.push_back(pem[i]);
  }
  const Bytes spki = platform::base64Decode(body).value();
  auto pkcs1 = RSAManager::stripPublicKeyHeader(spki);
  ASSERT_TRUE(pkcs1);
  EXPECT_EQ(*pkcs1, Bytes(spki.begin() + 22, spki.end()));
  EXPECT_TRUE(crypto::rsaPublicPemFromPkcs1Der(*pkcs1));

  // Every truncation and every damaged header byte is refused without reading past the end.
  for (size_t length = 0; length < 22; ++length) {
    EXPECT_EQ(RSAManager::stripPublicKeyHeader(Bytes(spki.begin(), spki.begin() + length)),
              std::nullopt) << length;
  }
  // The offsets cover the outer SEQUENCE tag (0), the inner SEQUENCE tag (3), a byte inside the
  // algorithm identifier (9), the NULL length (17), the BIT STRING tag (18) and the unused-bits
  // byte (21).
  for (size_t at : {0u, 3u, 9u, 17u, 18u, 21u}) {
    Bytes damaged = spki;
    damaged[at] ^= 0x01;
    EXPECT_EQ(RSAManager::stripPublicKeyHeader(damaged), std::nullopt) << at;
  }
  Bytes hugeLength = spki;
  hugeLength[1] = 0xff;  // claims 127 length bytes
  EXPECT_EQ(RSAManager::stripPublicKeyHeader(hugeLength), std::nullopt);
}

TEST_F(RSAManagerTest, PemFilesThatAreNotKeysGiveNothing) {
  const auto dir = platform::Sandbox::caches();
  // A missing file gives nullopt rather than an error.
  EXPECT_EQ(RSAManager::pemDataAtPath(dir / "missing"), std::nullopt);
  const std::pair<const char*, const char*> files[] = {
      {"empty", ""},
      {"no-end", "-----BEGIN PUBLIC KEY-----\nMIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQ\n"},
      {"not-base64", "-----BEGIN PUBLIC KEY-----\n!!!!\n-----END PUBLIC KEY-----\n"},
      {"not-spki", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"},
  };
  for (const auto& [name, content] : files) {
    // Each file is written and read straight back. The four cover empty content, no END line, a
    // body that is not base64, and base64 that does not form an SPKI key.
    std::ofstream(dir / name) << content;
    EXPECT_EQ(RSAManager::pemDataAtPath(dir / name), std::nullopt) << name;
  }
  // Writes a real public key to a PEM file named "ok" and returns its path, which must read back.
  auto path = RSAManager::generatePemWithPKey(gatewayKey(0).pair.publicPem, "ok");
  ASSERT_TRUE(path);
  EXPECT_TRUE(RSAManager::pemDataAtPath(*path));
}

}  // namespace
