/*
 * Carries out the gateway side of the key agreement and the field cipher. readKeyExchange checks
 * and strips the prefix, hex-decodes the rest, RSA-decrypts it one block at a time with the
 * private key, and checks the seed-text layout. It then calls deriveSessionKey to get the 8-byte
 * key that encryptField and decryptField take. The field functions repeat that key three times, so
 * 3DES-EDE with three equal keys behaves as single DES under that key.
 */
#include "sim/gateway/session_key.h"

#include <cctype>

#include "platform/crypto/crypto.h"
#include "platform/crypto/hex.h"
#include "platform/foundation/utf8.h"

namespace sim {
namespace {

using platform::crypto::Direction;
using platform::crypto::Padding;

// Turns the 8-byte session key into 24 bytes with K1 = K2 = K3.
platform::Bytes tripled(const platform::Bytes& key) {
  platform::Bytes out;
  for (int i = 0; i < 3; ++i) out.insert(out.end(), key.begin(), key.end());
  return out;
}

// Returns true for empty text; in readKeyExchange the length check has already fixed the stamp at
// 14 characters.
bool allDigits(std::string_view text) {
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

// Needs exactly 16 seed bytes. It folds the two halves into one 8-byte block (byte i XOR byte i +
// 8) and encrypts that block once under the wrapping key.
std::optional<platform::Bytes> deriveSessionKey(const platform::Bytes& seed) {
  if (seed.size() != 16) return std::nullopt;
  platform::Bytes block(8);
  for (size_t i = 0; i < 8; ++i) block[i] = seed[i] ^ seed[i + 8];
  const platform::Bytes wrapping(kKeyWrappingKey.begin(), kKeyWrappingKey.end());
  return platform::crypto::desEcb(wrapping, block, Direction::encrypt);
}

std::optional<KeyExchange> readKeyExchange(std::string_view headerValue, const std::string& privatePem) {
  // Comparing a prefix-sized substring never throws. The second substr is reached only when the
  // value is at least as long as the prefix.
  if (headerValue.substr(0, kKeyExchangePrefix.size()) != kKeyExchangePrefix) return std::nullopt;
  auto cipher = platform::hexDecode(headerValue.substr(kKeyExchangePrefix.size()));
  auto blockSize = platform::crypto::rsaBlockSize(privatePem);
  // The ciphertext must split into whole RSA blocks of the key's size. Each block is decrypted on
  // its own and the plaintexts are joined in order.
  if (!cipher || !blockSize || cipher->empty() || cipher->size() % *blockSize != 0) return std::nullopt;

  std::string text;
  for (size_t at = 0; at < cipher->size(); at += *blockSize) {
    platform::Bytes block(cipher->begin() + at, cipher->begin() + at + *blockSize);
    auto plain = platform::crypto::rsaPrivateDecrypt(privatePem, block);
    if (!plain) return std::nullopt;
    text.append(plain->begin(), plain->end());
  }

  // 47 = 32 hex digits of the seed, "|" at index 32, and a 14-character stamp from index 33.
  if (text.size() != 47 || text[32] != '|') return std::nullopt;
  auto seed = platform::hexDecode(std::string_view(text).substr(0, 32));
  std::string stamp = text.substr(33);
  // 32 hex digits decode to the 16 bytes that deriveSessionKey requires.
  if (!seed || !allDigits(stamp)) return std::nullopt;
  auto key = deriveSessionKey(*seed);
  if (!key) return std::nullopt;
  return KeyExchange{std::move(*seed), std::move(stamp), std::move(*key)};
}

std::string encryptField(const platform::Bytes& sessionKey, std::string_view text) {
  platform::Bytes plain(text.begin(), text.end());
  auto cipher = platform::crypto::tripleDesEcb(tripled(sessionKey), plain, Direction::encrypt,
                                               Padding::pkcs7);
  // Returns an empty string when the cipher fails. With PKCS#7 a 5-byte text pads to 8 bytes,
  // which gives 16 hex characters.
  return cipher ? platform::hexEncodeUpper(*cipher) : std::string();
}

std::optional<std::string> decryptField(const platform::Bytes& sessionKey, std::string_view hex) {
  auto cipher = platform::hexDecode(hex);
  // Empty or non-hex input is rejected before any decryption.
  if (!cipher || cipher->empty()) return std::nullopt;
  auto plain = platform::crypto::tripleDesEcb(tripled(sessionKey), *cipher, Direction::decrypt,
                                              Padding::pkcs7);
  if (!plain) return std::nullopt;
  std::string text(plain->begin(), plain->end());
  // Besides bad hex and cipher or padding failures, plaintext that is not well-formed UTF-8 is
  // also rejected.
  if (!platform::utf8::isWellFormed(text)) return std::nullopt;
  return text;
}


}  // namespace sim
