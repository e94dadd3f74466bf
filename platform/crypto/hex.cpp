/*
 * Converts bytes to upper-case hex and converts hex digits of either case back to bytes. Decoding
 * stops with nullopt at the first character that is not a digit, and it handles an odd digit count
 * as the OddHexLength choice says.
 */
#include "platform/crypto/hex.h"

namespace platform {
namespace {

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string hexEncodeUpper(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // The high four bits come first, so 0x3F becomes "3F".
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0x0F]);
  }
  return text;
}

std::optional<Bytes> hexDecode(std::string_view text, OddHexLength odd) {
  Bytes bytes;
  bytes.reserve(text.size() / 2 + 1);
  size_t i = 0;
  if (text.size() % 2 != 0) {
    if (odd == OddHexLength::reject) return std::nullopt;
    // The lone first digit forms a whole byte by itself, the low half with a zero high half.
    int low = digitValue(text[0]);
    if (low < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(low));
    i = 1;
  }
  // i starts at 0 or 1 so that an even number of digits remains, which keeps text[i + 1] in range.
  for (; i < text.size(); i += 2) {
    int high = digitValue(text[i]);
    int low = digitValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return bytes;
}

}  // namespace platform
