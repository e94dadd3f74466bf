/*
 * Computes SHA-1 and SHA-256 through EVP_Digest, trimming the output to 20 or 32 bytes; a failed
 * call returns an empty byte string rather than nullopt.
 */
#include <openssl/evp.h>

#include "platform/crypto/crypto.h"

namespace platform::crypto {
namespace {

Bytes digest(const EVP_MD* md, const Bytes& data) {
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &length, md, nullptr) != 1) return {};
  out.resize(length);
  return out;
}

}  // namespace

Bytes sha1(const Bytes& data) { return digest(EVP_sha1(), data); }
Bytes sha256(const Bytes& data) { return digest(EVP_sha256(), data); }

}  // namespace platform::crypto
