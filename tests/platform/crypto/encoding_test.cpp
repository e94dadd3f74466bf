/*
 * Checks the hex and Base64 codecs. Hex encodes in upper case, decodes either case, and follows an
 * OddHexLength mode for odd-length input. Base64 must round-trip random data of every length from
 * 0 to 69 and reject text that breaks the alphabet or padding rules. Both decoders signal
 * rejection with an empty optional.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/crypto/base64.h"
#include "platform/crypto/hex.h"

namespace platform {
namespace {

TEST(Hex, EncodesUpperCaseAndDecodesEitherCase) {
  EXPECT_EQ(hexEncodeUpper({}), "");
  EXPECT_EQ(hexEncodeUpper({0x00, 0x0a, 0xbc, 0xff}), "000ABCFF");
  EXPECT_EQ(hexDecode("000abcFF"), (Bytes{0x00, 0x0a, 0xbc, 0xff}));
  EXPECT_EQ(hexDecode(""), Bytes{});
}

TEST(Hex, RejectsWhatIsNotHex) {
  struct Case {
    const char* text;
    OddHexLength odd;
    std::optional<Bytes> expected;
  };
  // With leadingZero, odd text is read as if a 0 were put in front, so "abc" becomes 0a bc.
  // Spaces, a 0x prefix, a newline or a non-hex digit are refused in either mode.
  const Case cases[] = {
      {"abc", OddHexLength::reject, std::nullopt},
      {"abc", OddHexLength::leadingZero, Bytes{0x0a, 0xbc}},
      {"f", OddHexLength::leadingZero, Bytes{0x0f}},
      {"0g", OddHexLength::reject, std::nullopt},
      {"g", OddHexLength::leadingZero, std::nullopt},
      {"12 34", OddHexLength::leadingZero, std::nullopt},
      {"0x12", OddHexLength::reject, std::nullopt},
      {"12\n", OddHexLength::leadingZero, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(hexDecode(c.text, c.odd), c.expected) << c.text;
  // An embedded NUL counts as a character, so "1\0" is rejected rather than read as "1".
  EXPECT_EQ(hexDecode(std::string_view("1\0", 2)), std::nullopt);
}

TEST(Base64, RoundTripsEveryLengthAndKnownText) {
  // Five bytes fill one full group of three plus two left over, which gives eight characters
  // ending in one '='.
  EXPECT_EQ(base64Encode({'f', 'o', 'o', 'b', 'a'}), "Zm9vYmE=");
  EXPECT_EQ(base64Decode("Zm9vYg=="), (Bytes{'f', 'o', 'o', 'b'}));
  std::mt19937 random(7);
  // Lengths 0 to 69 give every remainder modulo 3 many times over, so all three padding shapes are
  // round-tripped.
  for (size_t length = 0; length < 70; ++length) {
    Bytes bytes(length);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    EXPECT_EQ(base64Decode(base64Encode(bytes)), bytes) << length;
  }
}

TEST(Base64, RejectsMalformedText) {
  // Rejected forms: a missing padding character, a trailing newline, inner space, '=' before data,
  // too much padding, the URL-safe characters and leading '='.
  for (const char* text : {"Zm9", "Zm9v\n", "Zm 9v", "Z=9v", "Zm9v====", "Zm-_", "=Zm9"}) {
    EXPECT_EQ(base64Decode(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace platform
