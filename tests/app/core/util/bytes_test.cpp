/*
 * Checks the byte helpers: upper-case hex, returned as an optional string or written into a
 * caller's buffer, and the CRC-32 of a byte run returned as unsigned decimal text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/core/util/hex_from_bytes.h"
#include "app/core/util/utility.h"

namespace {

platform::Bytes bytesOf(const char* text) {
  return platform::Bytes(text, text + std::strlen(text));
}

TEST(UtilityBytes, UppercaseHex) {
  EXPECT_EQ(Utility::toHexString({0x00, 0xAB}), "00AB");
  EXPECT_EQ(Utility::toHexString({0x0F, 0xF0, 0x7E}), "0FF07E");
  EXPECT_EQ(Utility::toHexString({}), std::nullopt);

  char buffer[7];
  // The buffer is filled with '#' first, so the string comparison below proves the call wrote a
  // terminator after its six hex digits; seven bytes leave room for exactly that.
  std::memset(buffer, '#', sizeof buffer);
  const uint8_t bytes[] = {0x12, 0x9C, 0xFF};
  EXPECT_EQ(utilityHexFromBytes(bytes, 3, buffer), 6);
  EXPECT_STREQ(buffer, "129CFF");
  EXPECT_EQ(utilityHexFromBytes(bytes, 0, buffer), 0);
  EXPECT_EQ(utilityHexFromBytes(bytes, -1, buffer), 0);
}

TEST(UtilityBytes, Crc32AsDecimal) {
  EXPECT_EQ(Utility::crc32(bytesOf("123456789")), "3421780262");  // the CRC-32 check value
  EXPECT_EQ(Utility::crc32(bytesOf("The quick brown fox jumps over the lazy dog")), "1095738169");
  // Empty input gives "0", while toHexString gives no value for empty input.
  EXPECT_EQ(Utility::crc32({}), "0");
}

}  // namespace
