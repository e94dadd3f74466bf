/*
 * Refreshes the gateway key under a tag and runs PKCS#1 v1.5 public-key operations over texts
 * longer than one RSA block, piece by piece. refreshPublicKey chains the helpers in order: numbers
 * to bytes, PEM, PEM file, PKCS#1 bytes, then keychain item. It stops at the first failure. The
 * two cipher methods then look up that keychain item by tag and use its PEM and block size.
 */
#include "app/core/security/rsa_manager.h"

#include <algorithm>

#include "platform/crypto/crypto.h"

namespace {

// PKCS#1 v1.5 adds at least 11 bytes to every piece.
constexpr size_t kPkcs1Overhead = 11;

}  // namespace

bool RSAManager::refreshPublicKey(const std::string& tag, std::string_view modulus,
                                  std::string_view exponent) {
  auto bytesOf = [](std::string_view decimal) -> platform::Bytes {
    auto hex = decimalToHex(decimal);
    if (!hex) return {};
    return hexDecode(*hex).value_or(platform::Bytes{});
  };
  // Empty bytes stand for an unreadable number; pKeyFromMo reports which one it was.
  auto key = pKeyFromMo(bytesOf(modulus), bytesOf(exponent));
  if (!key) return false;
  auto path = generatePemWithPKey(*key, tag);
  if (!path) return false;
  auto keyBits = pemDataAtPath(*path);
  if (!keyBits) return false;
  // The old item goes only after the new bits are in hand. A failure in any earlier step leaves
  // the previous key under the tag.
  removePeerPublicKey(tag);
  return addPeerPublicKey(tag, *keyBits).has_value();
}

std::optional<platform::Bytes> RSAManager::encryptWithPublicKey(const std::string& tag,
                                                                std::string_view text) {
  auto key = getPublicKeyReference(tag);
  if (!key || key->blockSize <= kPkcs1Overhead) return std::nullopt;
  // With a 128-byte block each piece carries at most 117 text bytes. A 250-byte text goes as 117,
  // 117 and 16 bytes and gives 3 × 128 = 384 cipher bytes.
  const size_t pieceSize = key->blockSize - kPkcs1Overhead;
  platform::Bytes cipher;
  for (size_t at = 0; at < text.size(); at += pieceSize) {
    std::string_view piece = text.substr(at, pieceSize);
    auto out = platform::crypto::rsaPublicEncrypt(key->publicPem,
                                                  platform::Bytes(piece.begin(), piece.end()));
    if (!out) return std::nullopt;
    cipher.insert(cipher.end(), out->begin(), out->end());
  }
  return cipher;
}

std::optional<platform::Bytes> RSAManager::decryptWithPublicKey(const std::string& tag,
                                                                std::string_view hexText) {
  auto cipher = hexDecode(hexText);
  if (!cipher) return std::nullopt;
  auto key = getPublicKeyReference(tag);
  if (!key || key->blockSize == 0) return std::nullopt;
  platform::Bytes plain;
  // Each step takes one modulus-length block, so 256 cipher bytes under a 128-byte key are
  // decrypted as two blocks.
  for (size_t at = 0; at < cipher->size(); at += key->blockSize) {
    size_t end = std::min(cipher->size(), at + key->blockSize);
    auto out = platform::crypto::rsaPublicDecrypt(
        key->publicPem, platform::Bytes(cipher->begin() + at, cipher->begin() + end));
    if (!out) return std::nullopt;
    plain.insert(plain.end(), out->begin(), out->end());
  }
  return plain;
}
