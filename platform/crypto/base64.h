#pragma once
// Standard Base64 (RFC 4648, with padding), as PEM bodies and key files use it.
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {

std::string base64Encode(const Bytes& bytes);
// Strict: the length must be a multiple of 4 and every character from the standard
// alphabet, '=' only as trailing padding. Line breaks are not accepted; strip them first.
std::optional<Bytes> base64Decode(std::string_view text);

}  // namespace platform
