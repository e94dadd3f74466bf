// Single DES through libcrypto's low-level calls: OpenSSL 3 keeps the EVP single-DES cipher
// in the legacy provider only, while DES_ecb_encrypt needs no provider at all.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <cstring>

#include "platform/crypto/crypto.h"

namespace platform::crypto {
namespace {

// For DES the block size and the key size are both 8 bytes.
constexpr size_t kBlock = 8;

Bytes pkcs7Pad(const Bytes& data) {
  Bytes padded = data;
  // Padding always adds between 1 and 8 bytes: 5 bytes gain three bytes of 3, and 8 bytes gain a
  // whole block of eight 8s.
  uint8_t count = static_cast<uint8_t>(kBlock - data.size() % kBlock);
  padded.insert(padded.end(), count, count);
  return padded;
}

bool pkcs7Unpad(Bytes& data) {
  if (data.empty()) return false;
  uint8_t count = data.back();
  // count must be between 1 and 8, and each of the last count bytes must equal it; otherwise the
  // key is wrong or the data is damaged.
  if (count == 0 || count > kBlock || count > data.size()) return false;
  for (size_t i = data.size() - count; i < data.size(); ++i) {
    if (data[i] != count) return false;
  }
  data.erase(data.end() - count, data.end());
  return true;
}

}  // namespace

std::optional<Bytes> desEcb(const Bytes& key, const Bytes& data, Direction dir, Padding padding) {
  if (key.size() != kBlock) return std::nullopt;
  const bool encrypting = dir == Direction::encrypt;
  Bytes input = encrypting && padding == Padding::pkcs7 ? pkcs7Pad(data) : data;
  // Without padding, encryption also needs a whole number of 8-byte blocks.
  if (input.size() % kBlock != 0) return std::nullopt;
  // PKCS#7 ciphertext must hold at least one block.
  if (!encrypting && padding == Padding::pkcs7 && input.empty()) return std::nullopt;

  DES_cblock keyBlock;
  std::memcpy(keyBlock, key.data(), kBlock);
  DES_key_schedule schedule;
  DES_set_key_unchecked(&keyBlock, &schedule);  // parity bits are ignored, as DES defines

  Bytes output(input.size());
  // Each block is handled on its own (ECB), so equal plaintext blocks give equal ciphertext
  // blocks.
  for (size_t at = 0; at < input.size(); at += kBlock) {
    DES_ecb_encrypt(reinterpret_cast<const_DES_cblock*>(input.data() + at),
                    reinterpret_cast<DES_cblock*>(output.data() + at), &schedule,
                    encrypting ? DES_ENCRYPT : DES_DECRYPT);
  }
  if (!encrypting && padding == Padding::pkcs7 && !pkcs7Unpad(output)) return std::nullopt;
  return output;
}

}  // namespace platform::crypto
