// The text helpers of RSAManager: hexadecimal, decimal to hexadecimal, random texts.
#include <algorithm>
#include <cstdint>

#include "app/core/security/rsa_manager.h"
#include "platform/crypto/hex.h"
#include "platform/foundation/random.h"

namespace {

// 17 new digits after a remainder of at most two digits: every step of the long division
// works on a number of at most 19 digits, which fits an unsigned 64-bit integer.
constexpr size_t kDigitsPerStep = 17;

// Divides a decimal digit text (no leading zeros) by 16; returns the remainder.
unsigned divideBy16(std::string& digits) {
  std::string quotient;
  quotient.reserve(digits.size());
  uint64_t remainder = 0;
  for (size_t at = 0; at < digits.size(); at += kDigitsPerStep) {
    const size_t count = std::min(kDigitsPerStep, digits.size() - at);
    uint64_t value = remainder;
    for (size_t i = 0; i < count; ++i) value = value * 10 + uint64_t(digits[at + i] - '0');
    std::string part = std::to_string(value / 16);
    quotient.append(count - std::min(count, part.size()), '0');
    quotient += part;
    remainder = value % 16;
  }
  size_t first = quotient.find_first_not_of('0');
  digits = first == std::string::npos ? "0" : quotient.substr(first);
  return static_cast<unsigned>(remainder);
}

}  // namespace

std::string RSAManager::hexEncode(const platform::Bytes& bytes) {
  return platform::hexEncodeUpper(bytes);
}

std::optional<platform::Bytes> RSAManager::hexDecode(std::string_view text) {
  return platform::hexDecode(text, platform::OddHexLength::leadingZero);
}

std::optional<std::string> RSAManager::decimalToHex(std::string_view decimal) {
  if (decimal.empty() ||
      !std::all_of(decimal.begin(), decimal.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  size_t first = decimal.find_first_not_of('0');
  std::string digits = first == std::string_view::npos ? "0" : std::string(decimal.substr(first));

  std::string hexReversed;
  while (digits.size() > 2 || std::stoi(digits) > 15) {
    hexReversed.push_back(kDigits[divideBy16(digits)]);
  }
  hexReversed.push_back(kDigits[std::stoi(digits)]);
  return std::string(hexReversed.rbegin(), hexReversed.rend());
}

std::string RSAManager::randomString(size_t length) {
  static constexpr std::string_view kAlphabet = "0123456789wertyuiopasdfghjklzxcvbnm";
  std::string text;
  text.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    text.push_back(kAlphabet[platform::Random::secureUniform(kAlphabet.size())]);
  }
  return text;
}
