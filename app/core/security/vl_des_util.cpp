/*
 * Turns text into upper-case hexadecimal ciphertext and back with DES or triple DES, with the key
 * given either as bytes or as hexadecimal text. The hex-key overloads decode the key and pass it
 * to the byte-key overloads. Those convert between text and bytes and call desCryptWithKey, which
 * picks the cipher from the key length. Each step that fails ends in nullopt, including decrypted
 * bytes that are not well-formed UTF-8, so a caller never gets a partial result.
 */
#include "app/core/security/vl_des_util.h"

#include "platform/crypto/crypto.h"
#include "platform/crypto/hex.h"
#include "platform/foundation/utf8.h"

namespace crypto = platform::crypto;

// The key length alone chooses the algorithm. Any length other than 8, 16 or 24 bytes, an empty
// key included, gives nullopt before any cipher is called.
std::optional<platform::Bytes> VLDesUtil::desCryptWithKey(const platform::Bytes& key,
                                                          const platform::Bytes& data,
                                                          bool encrypt) {
  const auto direction = encrypt ? crypto::Direction::encrypt : crypto::Direction::decrypt;
  switch (key.size()) {
    case 8:
      return crypto::desEcb(key, data, direction, crypto::Padding::pkcs7);
    case 16:
    case 24:
      return crypto::tripleDesEcb(key, data, direction, crypto::Padding::pkcs7);
    default:
      return std::nullopt;
  }
}

std::optional<std::string> VLDesUtil::desEncrypt(std::string_view text,
                                                 const platform::Bytes& key) {
  // Empty text is refused before encryption, so an empty field never turns into the single padding
  // block PKCS#7 would produce for it.
  if (text.empty()) return std::nullopt;
  const platform::Bytes plain(text.begin(), text.end());
  auto cipher = desCryptWithKey(key, plain, true);
  if (!cipher) return std::nullopt;
  return platform::hexEncodeUpper(*cipher);
}

std::optional<std::string> VLDesUtil::desEncrypt(std::string_view text, std::string_view hexKey) {
  auto key = platform::hexDecode(hexKey);
  if (!key) return std::nullopt;
  return desEncrypt(text, *key);
}

std::optional<std::string> VLDesUtil::desDecrypt(std::string_view hexText,
                                                 const platform::Bytes& key) {
  if (hexText.empty()) return std::nullopt;
  auto cipher = platform::hexDecode(hexText);
  if (!cipher) return std::nullopt;
  auto plain = desCryptWithKey(key, *cipher, false);
  // Decrypting with a wrong key can still end in padding that verifies; the UTF-8 check turns such
  // bytes into nullopt instead of returning them as text.
  if (!plain || !platform::utf8::isWellFormed(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()))) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

std::optional<std::string> VLDesUtil::desDecrypt(std::string_view hexText,
                                                 std::string_view hexKey) {
  auto key = platform::hexDecode(hexKey);
  if (!key) return std::nullopt;
  return desDecrypt(hexText, *key);
}
