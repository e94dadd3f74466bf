#pragma once
// Encrypts short texts for the gateway under its RSA public key. The key arrives as decimal
// modulus and exponent; a refresh turns them into a PEM file in the caches folder and then
// into a keychain item named by a tag, and encryption uses the keychain item.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

// A public key that is ready to use: what the keychain hands out for a tag.
struct RSAKeyReference {
  std::string publicPem;  // SubjectPublicKeyInfo PEM
  size_t blockSize = 0;   // modulus length in bytes (128 for 1,024 bits)
};

class RSAManager {
 public:
  // Rebuilds the key under `tag` from decimal texts; true when the keychain holds a usable
  // key under the tag afterwards. An unreadable number leaves the keychain untouched.
  static bool refreshPublicKey(const std::string& tag, std::string_view modulus,
                               std::string_view exponent);

  // PKCS#1 v1.5 in pieces of (block size - 11) bytes, outputs concatenated. nullopt when
  // there is no key under the tag or a piece is refused; empty text gives no bytes.
  static std::optional<platform::Bytes> encryptWithPublicKey(const std::string& tag,
                                                             std::string_view text);
  // Recovers PKCS#1 v1.5 (type 1) blocks made with the matching private key, block by block.
  static std::optional<platform::Bytes> decryptWithPublicKey(const std::string& tag,
                                                             std::string_view hexText);

  static std::string hexEncode(const platform::Bytes& bytes);
  // Either case; an odd-length text is read with a "0" in front. nullopt for non-hex text.
  static std::optional<platform::Bytes> hexDecode(std::string_view text);
  // Lower case, no leading zeros ("0" for zero); nullopt unless `decimal` is all digits.
  static std::optional<std::string> decimalToHex(std::string_view decimal);

  // The public key from big-endian modulus and exponent bytes, as SubjectPublicKeyInfo PEM.
  static std::optional<std::string> pKeyFromMo(const platform::Bytes& modulus,
                                               const platform::Bytes& exponent);
  // Writes the key to caches/<tag>, replacing any file there; the path, or nullopt.
  static std::optional<std::filesystem::path> generatePemWithPKey(const std::string& publicPem,
                                                                  const std::string& tag);
  // The PKCS#1 RSAPublicKey bytes inside a public-key PEM file.
  static std::optional<platform::Bytes> pemDataAtPath(const std::filesystem::path& path);
  // SubjectPublicKeyInfo DER to the PKCS#1 RSAPublicKey it wraps; nullopt on any mismatch.
  static std::optional<platform::Bytes> stripPublicKeyHeader(const platform::Bytes& der);

  static std::optional<RSAKeyReference> addPeerPublicKey(const std::string& tag,
                                                         const platform::Bytes& keyBits);
  static void removePeerPublicKey(const std::string& tag);
  static std::optional<RSAKeyReference> getPublicKeyReference(const std::string& tag);

  // `length` characters from "0123456789wertyuiopasdfghjklzxcvbnm", drawn from the
  // cryptographic random source.
  static std::string randomString(size_t length);
};
