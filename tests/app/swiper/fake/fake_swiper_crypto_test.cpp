/*
 * Checks the fake reader's crypto helpers against the reference DES code in the test tree: raw
 * block encryption, the MAC, working-key and session-key derivation, and the track 2, PIN and
 * key-data record formats. Each test feeds fixed hex inputs to a static `FakeSwiperCrypto` call
 * and compares the result with the reference result. Where an input cannot be used, the test
 * expects an empty optional rather than a value.
 */
#include <gtest/gtest.h>

#include "app/swiper/device/fake/csn_info.h"
#include "app/swiper/device/fake/fake_swiper_crypto.h"
#include "tests/app/swiper/fake/reference_des.h"

namespace {

using platform::Bytes;
using reference::fromHex;
using reference::toHex;

const Bytes kData = fromHex("0123456789ABCDEF" "FEDCBA9876543210");

TEST(FakeSwiperCrypto, BlockCipherMatchesOpenSsl) {
  Bytes k8 = fromHex("133457799BBCDFF1");
  Bytes k16 = fromHex("0123456789ABCDEF" "FEDCBA9876543210");
  Bytes k24 = fromHex("0123456789ABCDEF" "FEDCBA9876543210" "0123456789ABCDEF");

  // The key length picks the cipher: 8 bytes gives single DES, and 16 bytes gives two-key triple
  // DES.
  EXPECT_EQ(FakeSwiperCrypto::cryptWithKey(k8, kData, true), reference::des(k8, kData));
  EXPECT_EQ(FakeSwiperCrypto::cryptWithKey(k16, kData, true), reference::tripleDes(k16, kData));
  // K1 K2 K1 as 24 bytes is the same cipher as the 16-byte key.
  EXPECT_EQ(FakeSwiperCrypto::cryptWithKey(k24, kData, true), reference::tripleDes(k16, kData));
  auto cipher = FakeSwiperCrypto::cryptWithKey(k16, kData, true);
  // Decrypting with the same 16-byte key gives back the original two blocks, so the `false` flag
  // selects the inverse.
  EXPECT_EQ(FakeSwiperCrypto::cryptWithKey(k16, *cipher, false), kData);
}

TEST(FakeSwiperCrypto, BlockCipherRejectsWhatItCannotUse) {
  Bytes k8 = fromHex("133457799BBCDFF1");
  // The 7-byte input is not a whole 8-byte block, so it is refused even though the key is good.
  EXPECT_FALSE(FakeSwiperCrypto::cryptWithKey(k8, fromHex("01020304050607"), true));
  EXPECT_FALSE(FakeSwiperCrypto::cryptWithKey(fromHex("0102030405"), kData, true));
  EXPECT_FALSE(FakeSwiperCrypto::cryptWithKey({}, kData, true));
  EXPECT_FALSE(FakeSwiperCrypto::calMac(k8, {}));
  EXPECT_FALSE(FakeSwiperCrypto::bytesXOR({1, 2}, {1}));
  // XOR works byte by byte, so 0xF0^0xFF gives 0x0F and 0x0F^0xFF gives 0xF0. Inputs of unequal
  // length are refused instead of being padded.
  EXPECT_EQ(FakeSwiperCrypto::bytesXOR({0xF0, 0x0F}, {0xFF, 0xFF}), (Bytes{0x0F, 0xF0}));
  // Only trailing zero bytes are cut. The zero between 0x41 and 0x42 stays.
  EXPECT_EQ(FakeSwiperCrypto::trimDataForString({0x41, 0x00, 0x42, 0x00, 0x00}), (Bytes{0x41, 0x00, 0x42}));
}

TEST(FakeSwiperCrypto, MacIsDesCbcOverTheMacBlock) {
  Bytes k8 = fromHex("0E329232EA6D0D73");
  std::string text = "20160504090807 ABCDEF CSN01";
  // `mac` returns hex text, so the reference CBC MAC over the same MAC block is hex-encoded before
  // the comparison.
  EXPECT_EQ(FakeSwiperCrypto::mac(text, k8), toHex(reference::cbcMac4(k8, reference::macBlock(text))));
}

TEST(FakeSwiperCrypto, WorkingKeysComeOutOfTheKeyBlocks) {
  auto set = reference::makeKeySet("CSN100");
  auto info = CSNInfo::initWithConfig(set.configEntry());
  ASSERT_TRUE(info);
  // The four working keys come from the key blocks and master key in one `CSNInfo`, so the config
  // entry must hold all of them.
  auto keys = FakeSwiperCrypto::deriveWorkingKeys(*info);
  ASSERT_TRUE(keys);
  EXPECT_EQ(keys->wk13, set.wk13);
  EXPECT_EQ(keys->wk14, set.wk14);
  EXPECT_EQ(keys->wk15, set.wk15);
  EXPECT_EQ(keys->wk16, set.wk16);

  const std::string factor = "2016050409080780";
  const Bytes dynamicKey = fromHex("1122334455667788");
  for (int index : {13, 14, 15, 16})
    EXPECT_EQ(FakeSwiperCrypto::sessionKey(*keys, index, factor, dynamicKey), set.sessionKey(index, factor, dynamicKey))
        << index;
  // Only indexes 13 to 16 have keys, so 12 gives no key.
  EXPECT_FALSE(FakeSwiperCrypto::sessionKey(*keys, 12, factor, dynamicKey));
  EXPECT_FALSE(FakeSwiperCrypto::sessionKey(*keys, 13, "", dynamicKey));   // no factor
  EXPECT_FALSE(FakeSwiperCrypto::sessionKey(*keys, 16, factor, {1, 2}));   // no usable dynamic key
}

// Each corrupted `CSNInfo` breaks exactly one input, so each rejection can be traced to that field
// alone.
TEST(FakeSwiperCrypto, KeyBlocksTooShortForTheirOffsetsAreRejected) {
  auto set = reference::makeKeySet("CSN101");
  auto shortTransport = CSNInfo::initWithConfig(set.configEntry());
  shortTransport->s20 = set.s20.substr(0, 32);  // 16 bytes: the key needs bytes 1 to 16
  EXPECT_FALSE(FakeSwiperCrypto::deriveWorkingKeys(*shortTransport));
  auto shortWorking = CSNInfo::initWithConfig(set.configEntry());
  shortWorking->s15 = set.s15.substr(0, 32);    // 16 bytes: the key needs bytes 4 to 19
  EXPECT_FALSE(FakeSwiperCrypto::deriveWorkingKeys(*shortWorking));
  auto oddMaster = CSNInfo::initWithConfig(set.configEntry());
  oddMaster->m = "0102030405";                  // neither 8, 16 nor 24 bytes
  EXPECT_FALSE(FakeSwiperCrypto::deriveWorkingKeys(*oddMaster));
}

TEST(FakeSwiperCrypto, Track2RecordLayout) {
  const Bytes trackKey = fromHex("3B3898371520F75E");
  struct Case {
    std::string track2;
    size_t encryptedBytes, plainBytes, fillBytes;
  };
  // The three byte counts split the 20 bytes after the length byte. They fit two track characters
  // per byte: 37 characters round up to 19 bytes, which is two whole 8-byte blocks (16 encrypted)
  // plus 3 plain bytes. 24 characters make 12 bytes, which is 8 encrypted plus 4 plain, leaving 7
  // bytes of 0xFF fill. 12 characters make 6 bytes, which is less than a block, so none are
  // encrypted and 13 bytes are fill.
  const Case cases[] = {
      {"6222021234567890123=2512101123456789012", 0, 0, 0},  // 39: too long, see below
      {"6222021234567890123=25121011234567890", 16, 3, 0},  // 37
      {"622202123456=25121011234", 8, 4, 7},                // 24
      {"6222=2512101", 0, 6, 13},                           // 12
  };
  for (const Case& c : cases) {
    auto record = FakeSwiperCrypto::encryptTrack2(c.track2, trackKey);
    if (c.track2.size() > FakeSwiperCrypto::kMaxTrack2Length) {
      EXPECT_FALSE(record) << c.track2;
      continue;
    }
    ASSERT_TRUE(record) << c.track2;
    // Every accepted record is 40 hex characters (20 bytes) long, whatever the track length.
    ASSERT_EQ(record->size(), 40u);
    EXPECT_EQ(*record, reference::track2Record(c.track2, trackKey)) << c.track2;
    Bytes bytes = fromHex(*record);
    // The length byte holds the decimal length written as hex digits, so a 37-character track
    // gives byte 0x37.
    EXPECT_EQ(toHex({bytes[0]}), std::to_string(c.track2.size()));
    size_t fill = 0;
    // The fill is counted only after the encrypted and plain bytes, so 0xFF bytes inside the
    // cipher text are not counted.
    for (size_t i = 1 + c.encryptedBytes + c.plainBytes; i < bytes.size(); ++i) fill += bytes[i] == 0xFF;
    EXPECT_EQ(fill, c.fillBytes) << c.track2;
    EXPECT_EQ(FakeSwiperCrypto::decodeTrack2(*record, trackKey), c.track2);
  }
  // A non-digit character inside the track makes the whole track invalid.
  EXPECT_FALSE(FakeSwiperCrypto::encryptTrack2("6222=25x2101", trackKey));
}

TEST(FakeSwiperCrypto, DecodersRejectGarbage) {
  const Bytes key = fromHex("3B3898371520F75E");
  // The inputs are: empty, odd length, non-hex, a length byte of 39 (above the maximum), and a
  // record far shorter than 20 bytes.
  for (const char* bad : {"", "7", "xx0102", "39" "00000000000000000000000000000000000000", "20" "0102"})
    EXPECT_FALSE(FakeSwiperCrypto::decodeTrack2(bad, key)) << bad;
  EXPECT_FALSE(FakeSwiperCrypto::decodeKeyData("0102", key));
  EXPECT_FALSE(FakeSwiperCrypto::decodePin("zz", key));
  EXPECT_FALSE(FakeSwiperCrypto::encryptPin("12345", key));
}

TEST(FakeSwiperCrypto, KeyDataAndPinRoundTrip) {
  const Bytes key = fromHex("0E329232EA6D0D73");
  auto cipher = FakeSwiperCrypto::encryptKeyData("156", key);
  ASSERT_TRUE(cipher);
  // Key data is the text's bytes followed by zero padding up to one 8-byte block, encrypted with
  // single DES.
  EXPECT_EQ(*cipher, toHex(reference::des(key, fromHex("3135360000000000"))));
  EXPECT_EQ(FakeSwiperCrypto::decodeKeyData(*cipher, key), "156");

  auto pin = FakeSwiperCrypto::encryptPin("123456", key);
  ASSERT_TRUE(pin);
  // The PIN block starts with the digit count, then the packed digits, then 0xFF padding to 8
  // bytes.
  EXPECT_EQ(*pin, toHex(reference::des(key, fromHex("06123456FFFFFFFF"))));
  EXPECT_EQ(FakeSwiperCrypto::decodePin(*pin, key), "123456");
}

}  // namespace
