#pragma once
// The gateway's half of the key agreement and the field cipher.
//
// The client sends "qukzpjusj|" + hex(RSA(seed text)), the seed text being 32 hex digits of
// 16 seed bytes, "|" and a "yyyyMMddHHmmss" stamp. Both sides derive the 8-byte session key
// as DES-ECB, under the fixed wrapping key, of the block seed[i] XOR seed[i + 8].
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace sim {

inline constexpr std::string_view kKeyExchangePrefix = "qukzpjusj|";
// The 8-byte wrapping key the app builds at run time from pieces.
inline constexpr std::string_view kKeyWrappingKey = "Vm7#kQ2p";

struct KeyExchange {
  platform::Bytes seed;       // 16 bytes
  std::string stamp;          // "yyyyMMddHHmmss" as sent
  platform::Bytes sessionKey; // 8 bytes
};

// Reads an "X-VLKeyExchange" value with the gateway's private key; nullopt when the prefix,
// the hex, the RSA blocks or the seed text are not as the protocol has them.
std::optional<KeyExchange> readKeyExchange(std::string_view headerValue, const std::string& privatePem);

// The session key of a seed, as both ends compute it.
std::optional<platform::Bytes> deriveSessionKey(const platform::Bytes& seed);

// Field values: 3DES-EDE (the key written three times), ECB, PKCS#7, upper-case hex.
std::string encryptField(const platform::Bytes& sessionKey, std::string_view text);
// nullopt for bad hex, a cipher failure or bytes that are not UTF-8.
std::optional<std::string> decryptField(const platform::Bytes& sessionKey, std::string_view hex);

}  // namespace sim
