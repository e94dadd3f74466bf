#pragma once
// Hexadecimal text for byte strings, shared by the ciphers and the server protocol.
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {

// What hexDecode does with an odd number of digits.
enum class OddHexLength {
  reject,       // not a byte string: nullopt
  leadingZero,  // read as if a "0" stood in front ("abc" -> 0A BC)
};

// Two upper-case digits per byte.
std::string hexEncodeUpper(const Bytes& bytes);

// Digits of either case; any other character (spaces included) gives nullopt. Empty text
// decodes to no bytes.
std::optional<Bytes> hexDecode(std::string_view text, OddHexLength odd = OddHexLength::reject);

}  // namespace platform
