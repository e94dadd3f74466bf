// The security context on its own: header rules, reply headers, seed text and field cipher.
#include <gtest/gtest.h>

#include "app/core/security/security_context.h"
#include "platform/crypto/crypto.h"
#include "platform/crypto/hex.h"
#include "platform/foundation/device.h"
#include "tests/support/test_support.h"

namespace velmora::test {
namespace {

// Derives from SandboxTest, so each test starts from an empty sandbox.
class SecurityContextTest : public SandboxTest {};

TEST_F(SecurityContextTest, FieldCipherIsSingleDesUnderTheSessionKey) {
  // The identifier given here comes back as X-VLTUDID in the request headers.
  HttpServiceSecurityContext context("0ABC");
  // Empty text is refused before any key is made.
  EXPECT_EQ(context.encryptDes(""), std::nullopt);
  auto cipher = context.encryptDes("abc");  // makes the first key
  ASSERT_TRUE(cipher);
  // Three bytes pad to one 8-byte block, so 16 hex characters.
  EXPECT_EQ(cipher->size(), 16u);
  const auto& key = context.securekey();
  // Recomputing with desEcb and PKCS#7 under securekey() shows the field cipher is single DES in
  // ECB mode, output as uppercase hex.
  auto expected = platform::crypto::desEcb(platform::Bytes(key.begin(), key.end()), {'a', 'b', 'c'},
                                           platform::crypto::Direction::encrypt, platform::crypto::Padding::pkcs7);
  EXPECT_EQ(*cipher, platform::hexEncodeUpper(*expected));
  EXPECT_EQ(context.decryptDes(*cipher), "abc");
  EXPECT_EQ(context.decryptDes("ZZ"), std::nullopt);

  // The key made for that field travels with the next request.
  auto headers = context.generateRequestHttpHeader();
  EXPECT_TRUE(headers.count("X-VLKeyExchange"));
  // The key exchange header goes out once, with the request after the key was made, and is absent
  // from the next one.
  EXPECT_FALSE(context.generateRequestHttpHeader().count("X-VLKeyExchange"));
}

TEST_F(SecurityContextTest, SessionKeyIsTheDerivationOfTheSeedUnderTheSharedKey) {
  std::array<int, 16> seed{};
  // Values fall in 0..254, the same range the seed check in the next test expects.
  for (int i = 0; i < 16; ++i) seed[i] = (i * 37 + 11) % 255;
  platform::Bytes block;
  // XOR of the first and second eight values folds the 16-value seed into one 8-byte block. The
  // session key is that block DES-encrypted under the 8-character shared key.
  for (int i = 0; i < 8; ++i) block.push_back(static_cast<uint8_t>(seed[i] ^ seed[i + 8]));
  std::string shared = "Vm7#kQ2p";
  auto expected = platform::crypto::desEcb(platform::Bytes(shared.begin(), shared.end()), block,
                                           platform::crypto::Direction::encrypt);
  auto key = HttpServiceSecurityContext::deriveSessionKey(seed);
  EXPECT_EQ(platform::Bytes(key.begin(), key.end()), *expected);
}

TEST_F(SecurityContextTest, SeedTextIsHexSeedThenUtcStamp) {
  FakeClockScope clock(std::chrono::system_clock::from_time_t(1'700'000'000));  // 2023-11-14 22:13:20 UTC
  HttpServiceSecurityContext context("0ABC");
  // Before updateRSASeed the seed text is empty.
  EXPECT_EQ(context.getRSASeedString(), "");
  context.updateRSASeed();
  auto text = context.getRSASeedString();
  // 47 = 32 hex characters for the 16 seed values, one '|' and a 14-digit stamp.
  ASSERT_EQ(text.size(), 47u);
  EXPECT_EQ(text.substr(32), "|20231114221320");
  for (int value : context.secureseed()) EXPECT_LE(value, 254);
  // 21600 seconds plus one is just past six hours from when the seed was made.
  clock.advance(std::chrono::seconds(21600) + std::chrono::seconds(1));
  EXPECT_TRUE(context.isSeedExperied());
}

TEST_F(SecurityContextTest, HeaderRules) {
  HttpServiceSecurityContext context("0ABC");
  auto first = context.generateRequestHttpHeader();
  EXPECT_EQ(first["X-VLVersion"], "3.7");
  EXPECT_EQ(first["X-VLTUDID"], "0ABC");
  EXPECT_EQ(first.count("X-VLSessionID"), 0u);
  EXPECT_EQ(first.count("X-VLTerminalUserID"), 0u);
  // X-IMEI is sent while the vendor identifier is available, which is the default.
  EXPECT_EQ(first.count("X-IMEI"), 1u);

  // The lowercase session header name is still picked up. Of the terminal id "T1,02", only the
  // part before the comma is sent back.
  context.updateByAllResponseHeader({{"x-vlsessionid", "S1"}, {"X-VLTerminalUserID", "T1,02"}});
  auto second = context.generateRequestHttpHeader();
  EXPECT_EQ(second["X-VLSessionID"], "S1");
  EXPECT_EQ(second["X-VLTerminalUserID"], "T1");

  context.updateByAllResponseHeader({});  // no session id: kept; no terminal id: gone
  auto third = context.generateRequestHttpHeader();
  EXPECT_EQ(third["X-VLSessionID"], "S1");
  EXPECT_EQ(third.count("X-VLTerminalUserID"), 0u);

  // Forcing the seed timeout adds a key exchange header on the next request while the session id
  // stays.
  context.setSeedTimeOut();
  auto fourth = context.generateRequestHttpHeader();
  EXPECT_EQ(fourth["X-VLSessionID"], "S1");
  EXPECT_EQ(fourth.count("X-VLKeyExchange"), 1u);

  // With the vendor identifier unavailable, X-IMEI is dropped and the device header name becomes
  // X-MAC.
  platform::Device::setVendorIdentifierAvailable(false);
  auto fifth = context.generateRequestHttpHeader();
  EXPECT_EQ(fifth.count("X-IMEI"), 0u);
  EXPECT_EQ(context.devericeHeaderName(), "X-MAC");
  // Restores the default for later tests.
  platform::Device::setVendorIdentifierAvailable(true);
}

}  // namespace
}  // namespace velmora::test
