// Triple DES and AES through EVP (the default provider has both).
#include <openssl/evp.h>

#include <memory>

#include "platform/crypto/crypto.h"

namespace platform::crypto {
namespace {

// This deleter frees the context on every early return in run.
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Checks the key and IV lengths against what the cipher expects, so a wrong size becomes nullopt
// before OpenSSL sees it. iv may be null only for a cipher without an IV, such as ECB. A null
// cipher marks an unsupported AES key length.
std::optional<Bytes> run(const EVP_CIPHER* cipher, const Bytes& key, const Bytes* iv,
                         const Bytes& data, Direction dir, Padding padding) {
  if (cipher == nullptr) return std::nullopt;
  if (key.size() != static_cast<size_t>(EVP_CIPHER_get_key_length(cipher))) return std::nullopt;
  const int ivLength = EVP_CIPHER_get_iv_length(cipher);
  if (ivLength > 0 && (iv == nullptr || iv->size() != static_cast<size_t>(ivLength))) {
    return std::nullopt;
  }
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  const int enc = dir == Direction::encrypt ? 1 : 0;
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(),
                        ivLength > 0 ? iv->data() : nullptr, enc) != 1) {
    return std::nullopt;
  }
  // With padding off, input that is not a whole number of blocks makes EVP_CipherFinal_ex fail,
  // which gives nullopt.
  EVP_CIPHER_CTX_set_padding(ctx.get(), padding == Padding::pkcs7 ? 1 : 0);

  const int block = EVP_CIPHER_get_block_size(cipher);
  // The extra block holds what PKCS#7 adds; 16 bytes of AES data with pkcs7 encrypt to 32 bytes.
  Bytes output(data.size() + static_cast<size_t>(block));
  int written = 0;
  // Update is skipped for empty data but Final still runs, so empty input encrypts to one padding
  // block with pkcs7 and to nothing without it. Decrypting empty input with pkcs7 fails.
  if (!data.empty() && EVP_CipherUpdate(ctx.get(), output.data(), &written, data.data(),
                                        static_cast<int>(data.size())) != 1) {
    return std::nullopt;
  }
  int last = 0;
  if (EVP_CipherFinal_ex(ctx.get(), output.data() + written, &last) != 1) return std::nullopt;
  // With pkcs7, decryption output is shorter than its input by the padding removed.
  output.resize(static_cast<size_t>(written + last));
  return output;
}

// Two-key triple DES is three-key triple DES with K3 = K1.
std::optional<Bytes> threeKeys(const Bytes& key) {
  // A 24-byte key is used as it is; a 16-byte key K1 K2 gains a copy of its first 8 bytes. Any
  // other length gives nullopt.
  if (key.size() == 24) return key;
  if (key.size() != 16) return std::nullopt;
  Bytes full = key;
  full.insert(full.end(), key.begin(), key.begin() + 8);
  return full;
}

// The key length picks the AES variant; any other length gives nullptr, which run rejects.
const EVP_CIPHER* aesFor(size_t keyLength, bool cbc) {
  switch (keyLength) {
    case 16: return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24: return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case 32: return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default: return nullptr;
  }
}

}  // namespace

std::optional<Bytes> tripleDesEcb(const Bytes& key, const Bytes& data, Direction dir,
                                  Padding padding) {
  auto full = threeKeys(key);
  if (!full) return std::nullopt;
  return run(EVP_des_ede3_ecb(), *full, nullptr, data, dir, padding);
}

std::optional<Bytes> tripleDesCbc(const Bytes& key, const Bytes& iv, const Bytes& data,
                                  Direction dir, Padding padding) {
  auto full = threeKeys(key);
  if (!full) return std::nullopt;
  return run(EVP_des_ede3_cbc(), *full, &iv, data, dir, padding);
}

std::optional<Bytes> aesEcb(const Bytes& key, const Bytes& data, Direction dir, Padding padding) {
  return run(aesFor(key.size(), false), key, nullptr, data, dir, padding);
}

std::optional<Bytes> aesCbc(const Bytes& key, const Bytes& iv, const Bytes& data, Direction dir,
                            Padding padding) {
  return run(aesFor(key.size(), true), key, &iv, data, dir, padding);
}

}  // namespace platform::crypto
