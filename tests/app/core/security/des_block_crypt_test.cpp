/*
 * Checks des_block_crypt, a single-block DES routine that takes raw key and block pointers plus
 * their lengths, against published vectors and against platform::crypto::desEcb. run adapts the
 * pointer interface to Bytes, and library gives the reference result for the same key, block and
 * direction. Besides vectors and 4000 random blocks, the tests pin down that parity bits are
 * ignored, that any nonzero direction value encrypts, and that a null pointer or a length other
 * than 8 yields no result.
 */
#include <gtest/gtest.h>

#include <random>

#include "app/core/security/des_block_crypt.h"
#include "platform/crypto/crypto.h"
#include "platform/crypto/hex.h"

namespace {

using platform::Bytes;
namespace crypto = platform::crypto;

// value() is taken unchecked, so every fixture string here must be valid hex.
Bytes hex(std::string_view text) { return platform::hexDecode(text).value(); }

// The last two arguments are the key and block lengths. A refused call becomes an empty Bytes,
// which never equals an 8-byte expectation, so a refusal shows up as a plain mismatch.
Bytes run(const Bytes& key, const Bytes& block, int encrypt) {
  auto out = des_block_crypt(key.data(), block.data(), encrypt, key.size(), block.size());
  return out ? Bytes(out->begin(), out->end()) : Bytes{};
}

// Reference result; encrypt is read as a flag the same way run reads it, nonzero meaning encrypt.
Bytes library(const Bytes& key, const Bytes& block, int encrypt) {
  return crypto::desEcb(key, block, encrypt ? crypto::Direction::encrypt
                                            : crypto::Direction::decrypt)
      .value();
}

TEST(DesBlockCrypt, PublishedVectors) {
  struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  // Worked example of the standard's key schedule, FIPS 81, and NBS SP 500-20 entries
  // (including the all-zero and all-one keys and a weak key).
  const Vector vectors[] = {
      {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
      {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
      {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
      {"0000000000000000", "0000000000000000", "8CA64DE9C1B123A7"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "7359B2163E4EDC58"},
      {"3000000000000000", "1000000000000001", "958E6E627A05557B"},
      {"1111111111111111", "1111111111111111", "F40379AB9E0EC533"},
      {"0101010101010101", "95F8A5E5DD31D900", "8000000000000000"},
  };
  for (const Vector& v : vectors) {
    const Bytes key = hex(v.key), plain = hex(v.plain), cipher = hex(v.cipher);
    // ASSERT ends the test when the reference disagrees, so a mistyped vector is reported as such
    // rather than blamed on des_block_crypt.
    ASSERT_EQ(library(key, plain, 1), cipher) << "vector disagrees with OpenSSL: " << v.key;
    EXPECT_EQ(run(key, plain, 1), cipher) << v.key;
    // Decrypting the expected cipher must give the plain text back, which checks the reverse
    // direction with the same key.
    EXPECT_EQ(run(key, cipher, 0), plain) << v.key;
  }
}

TEST(DesBlockCrypt, AgreesWithOpenSslOnRandomBlocks) {
  // A fixed seed keeps the 4000 random cases the same on every run.
  std::mt19937_64 random(20240601);
  for (int i = 0; i < 4000; ++i) {
    Bytes key(8), block(8);
    for (auto& b : key) b = static_cast<uint8_t>(random());
    for (auto& b : block) b = static_cast<uint8_t>(random());
    // Even i decrypts and odd i encrypts, so each direction gets 2000 cases.
    const int encrypt = i % 2;
    ASSERT_EQ(run(key, block, encrypt), library(key, block, encrypt))
        << "key " << platform::hexEncodeUpper(key) << " block "
        << platform::hexEncodeUpper(block) << " encrypt " << encrypt;
    // 1 - encrypt swaps 0 and 1, so running the opposite direction over the output must restore
    // the block.
    ASSERT_EQ(run(key, run(key, block, encrypt), 1 - encrypt), block);
  }
}

TEST(DesBlockCrypt, ParityBitsDoNotMatterAndAnyNonZeroDirectionEncrypts) {
  // Each byte of flipped differs from key only in its lowest bit, the DES parity bit: 13 against
  // 12, 34 against 35, through F1 against F0.
  const Bytes key = hex("133457799BBCDFF1"), flipped = hex("123556789ABDDEF0");
  const Bytes block = hex("0123456789ABCDEF");
  EXPECT_EQ(run(flipped, block, 1), run(key, block, 1));
  // 7 stands for any nonzero direction value.
  EXPECT_EQ(run(key, block, 7), run(key, block, 1));
}

TEST(DesBlockCrypt, MissingOrWrongSizedInputGivesNothing) {
  const Bytes key(8, 1), block(8, 2);
  EXPECT_FALSE(des_block_crypt(nullptr, block.data(), 1, 8, 8));
  EXPECT_FALSE(des_block_crypt(key.data(), nullptr, 1, 8, 8));
  // A 7-byte key length is refused even though the buffer holds 8 bytes, so the check is on the
  // stated length.
  EXPECT_FALSE(des_block_crypt(key.data(), block.data(), 1, 7, 8));
  EXPECT_FALSE(des_block_crypt(key.data(), block.data(), 0, 8, 16));
  // The same buffers with correct lengths succeed, so the refusals above come from the null
  // pointers and the lengths alone.
  EXPECT_TRUE(des_block_crypt(key.data(), block.data(), 0, 8, 8));
}

}  // namespace
