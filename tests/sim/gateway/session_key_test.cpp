// The gateway's end of the key agreement against values computed outside this code, and the
// key files it is built with.
#include <gtest/gtest.h>

#include "platform/crypto/base64.h"
#include "platform/crypto/crypto.h"
#include "platform/crypto/hex.h"
#include "platform/foundation/bundle.h"
#include "sim/gateway/embedded_keys.h"
#include "sim/gateway/session_key.h"
#include "tests/sim/gateway/app_side_client.h"

namespace {

platform::Bytes hex(std::string_view text) { return platform::hexDecode(text).value(); }

TEST(SessionKey, DerivationAndFieldCipherMatchReferenceValues) {
  // Reference values from the openssl command line (des-ecb under "Vm7#kQ2p").
  auto key = sim::deriveSessionKey(hex("000102030405060708090A0B0C0D0E0F"));
  ASSERT_TRUE(key);
  EXPECT_EQ(platform::hexEncodeUpper(*key), "7813C4FDF107A612");
  EXPECT_EQ(sim::encryptField(*key, "abc"), "CAC0BA5F20A715DA");
  EXPECT_EQ(sim::decryptField(*key, "cac0ba5f20a715da"), "abc");
  EXPECT_EQ(sim::encryptField(*key, "12345678").size(), 32u);  // a full padding block follows
}

TEST(SessionKey, FieldsThatDoNotDecryptAreRefused) {
  const platform::Bytes key = hex("7813C4FDF107A612");
  const platform::Bytes other = hex("0102030405060708");
  const std::string cipher = sim::encryptField(key, "张三");
  EXPECT_EQ(sim::decryptField(key, cipher), "张三");
  EXPECT_FALSE(sim::decryptField(other, cipher));
  EXPECT_FALSE(sim::decryptField(key, "XYZ"));
  EXPECT_FALSE(sim::decryptField(key, ""));
  EXPECT_FALSE(sim::decryptField(key, cipher.substr(0, 8)));
  // Bytes that decrypt and unpad but are not UTF-8.
  auto notText = platform::crypto::desEcb(key, platform::Bytes{0xC3, 0x28}, platform::crypto::Direction::encrypt,
                                          platform::crypto::Padding::pkcs7);
  EXPECT_FALSE(sim::decryptField(key, platform::hexEncodeUpper(notText.value())));
}

TEST(GatewayKeys, KeysOnDiskBelongTogether) {
  const std::string privatePem(sim::embedded_keys::rsaPrivatePem());
  EXPECT_EQ(platform::crypto::rsaModulusDecimal(privatePem), std::string(sim::embedded_keys::rsaModulusDecimal()));
  EXPECT_EQ(sim::embedded_keys::rsaModulusDecimal().size(), 309u);
}

TEST(SessionKey, KeyExchangeHeaderIsReadWithThePrivateKey) {
  const std::string privatePem(sim::embedded_keys::rsaPrivatePem());
  const platform::Bytes seed = hex("00FE10203040506070809AA0B0C0D0E0");
  const auto exchange = gateway_test::makeKeyExchange(seed, "20240102030405");
  EXPECT_EQ(exchange.header.size(), 10u + 256u);

  auto read = sim::readKeyExchange(exchange.header, privatePem);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->seed, seed);
  EXPECT_EQ(read->stamp, "20240102030405");
  EXPECT_EQ(read->sessionKey, exchange.key);
}

TEST(SessionKey, MalformedKeyExchangesAreRefused) {
  const std::string privatePem(sim::embedded_keys::rsaPrivatePem());
  const std::string good = gateway_test::makeKeyExchange(hex("000102030405060708090A0B0C0D0E0F")).header;
  const std::string cipher = good.substr(10);
  const std::string cases[] = {
      "",
      cipher,                                         // no prefix
      "qukzpjusj|",                                   // no cipher text
      "qukzpjusj|" + cipher.substr(0, 254),           // a block cut short
      "qukzpjusj|" + std::string(256, 'G'),           // not hex
      "qukzpjusj|" + std::string(256, '1'),           // not an RSA block of this key
      "qukzpjusj|" + gateway_test::rsaForGateway("000102030405060708090A0B0C0D0E0F"),    // no stamp
      "qukzpjusj|" + gateway_test::rsaForGateway("000102030405060708090A0B0C0D0E0Z|20240102030405"),
      "qukzpjusj|" + gateway_test::rsaForGateway("000102030405060708090A0B0C0D0E0F|2024010203040x"),
  };
  for (const auto& value : cases) EXPECT_FALSE(sim::readKeyExchange(value, privatePem)) << value;
}

TEST(GatewayKeys, PinnedResourceIsTheServedCertificate) {
  auto der = platform::Bundle::main().dataForResource("velmorassl", "cer");
  ASSERT_TRUE(der);
  const std::string pem(sim::embedded_keys::tlsCertificatePem());
  // PEM body is the DER in Base64; compare by decoding the served PEM.
  std::string body;
  for (size_t at = pem.find('\n') + 1; at < pem.size();) {
    size_t end = pem.find('\n', at);
    std::string line = pem.substr(at, end - at);
    if (line.rfind("-----END", 0) == 0) break;
    body += line;
    at = end + 1;
  }
  EXPECT_EQ(platform::base64Decode(body), der);
}

}  // namespace
