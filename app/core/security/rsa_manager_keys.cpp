// How RSAManager carries a key: numbers -> PEM file in the caches folder -> PKCS#1 bytes ->
// keychain item under the tag -> key reference.
#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

#include "app/core/security/rsa_manager.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/crypto.h"
#include "platform/foundation/keychain.h"
#include "platform/foundation/sandbox.h"

namespace {

// Failures are only written to standard error; callers see them as nullopt.
void logFailure(std::string_view message) { std::cerr << message << '\n'; }

// An all-zero number of any length, such as a single 0x00 byte, is refused as modulus or exponent.
bool isZero(const platform::Bytes& number) {
  return std::all_of(number.begin(), number.end(), [](uint8_t b) { return b == 0; });
}

// The tag names a file directly inside the caches folder, never a path elsewhere.
bool isPlainFileName(const std::string& tag) {
  // "." and ".." would name the caches folder or its parent, and "/" would add path parts, so they
  // are refused along with the empty name and NUL.
  return !tag.empty() && tag != "." && tag != ".." && tag.find('/') == std::string::npos &&
         tag.find('\0') == std::string::npos;
}

// Adding, finding and removing all use this same query, so they agree on which item a tag means.
// The tag is stored as raw bytes.
platform::Value keyQuery(const std::string& tag) {
  platform::Value query = platform::Value::object();
  query["class"] = "keys";
  query["keyType"] = "rsa";
  query["applicationTag"] = platform::Value::binary(platform::Bytes(tag.begin(), tag.end()));
  return query;
}

std::optional<RSAKeyReference> findKey(const std::string& tag) {
  // Items that do not parse as a PKCS#1 key, or whose block size cannot be read, are skipped; the
  // first usable item is returned.
  for (const platform::KeychainItem& item : platform::Keychain::shared().find(keyQuery(tag))) {
    auto pem = platform::crypto::rsaPublicPemFromPkcs1Der(item.data);
    if (!pem) continue;
    auto blockSize = platform::crypto::rsaBlockSize(*pem);
    if (!blockSize) continue;
    return RSAKeyReference{*pem, *blockSize};
  }
  return std::nullopt;
}

// A DER length: one byte up to 0x80, otherwise 0x80 + n followed by n bytes.
bool skipLength(const platform::Bytes& der, size_t& at) {
  if (at >= der.size()) return false;
  // A first byte of 0x82 means two length bytes follow, so at moves by 3, while 0x0d moves it by
  // 1. Only that the skip stays within the data is checked, not the length value itself.
  at += der[at] > 0x80 ? size_t{der[at]} - 0x80 + 1 : 1;
  return at <= der.size();
}

}  // namespace

std::optional<std::string> RSAManager::pKeyFromMo(const platform::Bytes& modulus,
                                                  const platform::Bytes& exponent) {
  // The modulus is checked first, so it is the one reported when both numbers are bad.
  if (modulus.empty() || isZero(modulus)) {
    logFailure("Invalid encoding for modulus");
    return std::nullopt;
  }
  if (exponent.empty() || isZero(exponent)) {
    logFailure("Invalid encoding for public exponent");
    return std::nullopt;
  }
  return platform::crypto::rsaPublicPemFromComponents(modulus, exponent);
}

std::optional<std::filesystem::path> RSAManager::generatePemWithPKey(const std::string& publicPem,
                                                                     const std::string& tag) {
  if (!isPlainFileName(tag)) return std::nullopt;
  const std::filesystem::path path = platform::Sandbox::caches() / tag;
  std::error_code error;
  // Removing a file that does not exist sets no error, so only a real failure to delete stops the
  // write.
  std::filesystem::remove(path, error);
  if (error) return std::nullopt;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return std::nullopt;
  file << publicPem;
  // Flushing before the check makes a failed write show up here rather than unnoticed when the
  // stream closes.
  file.flush();
  if (!file) return std::nullopt;
  return path;
}

std::optional<platform::Bytes> RSAManager::pemDataAtPath(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const size_t opening = text.find("-----BEGIN");
  if (opening == std::string::npos) return std::nullopt;
  // The body starts after the line holding the BEGIN marker; everything up to END, with line
  // breaks dropped, is treated as base64.
  const size_t bodyStart = text.find('\n', opening);
  if (bodyStart == std::string::npos) return std::nullopt;
  const size_t closing = text.find("-----END", bodyStart);
  if (closing == std::string::npos) return std::nullopt;

  std::string body;
  for (size_t i = bodyStart + 1; i < closing; ++i) {
    if (text[i] != '\n' && text[i] != '\r') body.push_back(text[i]);
  }
  auto der = platform::base64Decode(body);
  if (!der || der->empty()) return std::nullopt;
  return stripPublicKeyHeader(*der);
}

std::optional<platform::Bytes> RSAManager::stripPublicKeyHeader(const platform::Bytes& der) {
  // SEQUENCE { OID 1.2.840.113549.1.1.1 (rsaEncryption), NULL }
  static constexpr std::array<uint8_t, 15> kRsaAlgorithm = {
      0x30, 0x0d, 0x06, 0x09, 0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d, 0x01, 0x01, 0x01, 0x05, 0x00};
  size_t at = 0;
  // The walk goes outer SEQUENCE tag and length, then the fixed algorithm identifier, then BIT
  // STRING tag and length, then a zero unused-bits byte. Everything after that is returned as the
  // RSAPublicKey.
  if (der.empty() || der[at++] != 0x30) return std::nullopt;
  if (!skipLength(der, at)) return std::nullopt;
  // skipLength leaves at no further than der.size(), so this subtraction cannot wrap.
  if (der.size() - at < kRsaAlgorithm.size() ||
      !std::equal(kRsaAlgorithm.begin(), kRsaAlgorithm.end(), der.begin() + at)) {
    return std::nullopt;
  }
  at += kRsaAlgorithm.size();
  if (at >= der.size() || der[at++] != 0x03) return std::nullopt;
  if (!skipLength(der, at)) return std::nullopt;
  if (at >= der.size() || der[at++] != 0x00) return std::nullopt;  // no unused bits
  return platform::Bytes(der.begin() + at, der.end());
}

std::optional<RSAKeyReference> RSAManager::addPeerPublicKey(const std::string& tag,
                                                            const platform::Bytes& keyBits) {
  platform::KeychainItem item;
  item.attributes = keyQuery(tag);
  item.data = keyBits;
  // A refused add (a stale item that could not be removed, say) must not pass the old key
  // off as the new one.
  if (platform::Keychain::shared().add(item) != platform::KeychainStatus::success) {
    return std::nullopt;
  }
  // Reading back by tag returns the key as the keychain now holds it, or nullopt if that item does
  // not parse.
  return findKey(tag);
}

void RSAManager::removePeerPublicKey(const std::string& tag) {
  // The status is not checked; the add that follows in refreshPublicKey is what reports trouble.
  platform::Keychain::shared().remove(keyQuery(tag));
}

std::optional<RSAKeyReference> RSAManager::getPublicKeyReference(const std::string& tag) {
  auto key = findKey(tag);
  // The miss is only logged, and nullopt still goes back for the caller to handle.
  if (!key) logFailure("pubKeyRef is NULL");
  return key;
}
