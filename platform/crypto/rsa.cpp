// RSA on EVP_PKEY. Keys cross this interface as PEM text so that callers never hold a
// libcrypto object; each call decodes the key it needs.
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/decoder.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <memory>

#include "platform/crypto/crypto.h"

namespace platform::crypto {
namespace {

// There is one overload per libcrypto type, so each Owned<T> is freed by its own function on every
// return path.
struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(BIGNUM* p) const { BN_free(p); }
  void operator()(OSSL_PARAM_BLD* p) const { OSSL_PARAM_BLD_free(p); }
  void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
  void operator()(OSSL_DECODER_CTX* p) const { OSSL_DECODER_CTX_free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

// Decodes an RSA key from PEM or DER text of any standard structure (SubjectPublicKeyInfo,
// PKCS#1, PKCS#8). `selection` says whether a public key will do.
Owned<EVP_PKEY> decodeKey(const unsigned char* data, size_t length, const char* inputType,
                          int selection) {
  EVP_PKEY* raw = nullptr;
  Owned<OSSL_DECODER_CTX> ctx(OSSL_DECODER_CTX_new_for_pkey(&raw, inputType, nullptr, "RSA",
                                                            selection, nullptr, nullptr));
  if (!ctx) return nullptr;
  // OSSL_DECODER_from_data advances data and length, which is why they are the local copies. On
  // failure, raw is freed whether or not a key was stored, because EVP_PKEY_free accepts null.
  if (OSSL_DECODER_from_data(ctx.get(), &data, &length) != 1) {
    EVP_PKEY_free(raw);
    return nullptr;
  }
  return Owned<EVP_PKEY>(raw);
}

// The public-key selection asks only for the public part.
Owned<EVP_PKEY> publicKeyFromPem(const std::string& pem) {
  return decodeKey(reinterpret_cast<const unsigned char*>(pem.data()), pem.size(), "PEM",
                   EVP_PKEY_PUBLIC_KEY);
}

// The keypair selection requires the private part as well.
Owned<EVP_PKEY> privateKeyFromPem(const std::string& pem) {
  return decodeKey(reinterpret_cast<const unsigned char*>(pem.data()), pem.size(), "PEM",
                   EVP_PKEY_KEYPAIR);
}

// The memory BIO's contents are copied out before the BIO is freed; a BIO with nothing written
// gives an empty string.
std::string drain(BIO* bio) {
  char* data = nullptr;
  long length = BIO_get_mem_data(bio, &data);
  return length > 0 ? std::string(data, static_cast<size_t>(length)) : std::string();
}

std::optional<std::string> publicPem(EVP_PKEY* key) {
  Owned<BIO> bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PUBKEY(bio.get(), key) != 1) return std::nullopt;
  return drain(bio.get());
}

enum class Operation { encrypt, decrypt, recover };

// All three operations use PKCS#1 v1.5 padding. A null key, from PEM that did not decode, gives
// nullopt, so callers can pass .get() directly.
std::optional<Bytes> apply(EVP_PKEY* key, Operation op, const Bytes& input) {
  if (key == nullptr) return std::nullopt;
  Owned<EVP_PKEY_CTX> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
  if (!ctx) return std::nullopt;
  int ok = op == Operation::encrypt   ? EVP_PKEY_encrypt_init(ctx.get())
           : op == Operation::decrypt ? EVP_PKEY_decrypt_init(ctx.get())
                                      : EVP_PKEY_verify_recover_init(ctx.get());
  if (ok != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
    return std::nullopt;
  }
  auto call = [&](unsigned char* out, size_t* outLength) {
    switch (op) {
      case Operation::encrypt:
        return EVP_PKEY_encrypt(ctx.get(), out, outLength, input.data(), input.size());
      case Operation::decrypt:
        return EVP_PKEY_decrypt(ctx.get(), out, outLength, input.data(), input.size());
      case Operation::recover:
        return EVP_PKEY_verify_recover(ctx.get(), out, outLength, input.data(), input.size());
    }
    // This is reached only for a value outside the enum, and it reports failure.
    return 0;
  };
  size_t length = 0;
  // The first call, with a null buffer, only reports the largest output length. The second call
  // fills the buffer and may report less, for example after decryption strips the padding, which
  // is why the output is resized.
  if (call(nullptr, &length) != 1) return std::nullopt;
  Bytes output(length);
  if (call(output.data(), &length) != 1) return std::nullopt;
  output.resize(length);
  return output;
}

}  // namespace

std::optional<RsaKeyPair> generateRsaKey(int bits) {
  // Sizes below 512 bits are refused here before key generation is tried.
  if (bits < 512) return std::nullopt;
  Owned<EVP_PKEY> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(bits)));
  if (!key) return std::nullopt;
  Owned<BIO> bio(BIO_new(BIO_s_mem()));
  if (!bio ||
      PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    return std::nullopt;
  }
  auto pub = publicPem(key.get());
  if (!pub) return std::nullopt;
  // Both PEM texts come from the same generated key, so the pair always matches.
  return RsaKeyPair{drain(bio.get()), *pub};
}

std::optional<std::string> rsaPublicPemFromComponents(const Bytes& modulus,
                                                      const Bytes& exponent) {
  if (modulus.empty() || exponent.empty()) return std::nullopt;
  // The bytes are read as a big-endian number, so leading zero bytes do not change the value.
  Owned<BIGNUM> n(BN_bin2bn(modulus.data(), static_cast<int>(modulus.size()), nullptr));
  Owned<BIGNUM> e(BN_bin2bn(exponent.data(), static_cast<int>(exponent.size()), nullptr));
  // A zero modulus or a zero exponent is refused.
  if (!n || !e || BN_is_zero(n.get()) || BN_is_zero(e.get())) return std::nullopt;

  Owned<OSSL_PARAM_BLD> build(OSSL_PARAM_BLD_new());
  if (!build || OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
      OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1) {
    return std::nullopt;
  }
  Owned<OSSL_PARAM> params(OSSL_PARAM_BLD_to_param(build.get()));
  Owned<EVP_PKEY_CTX> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1) return std::nullopt;
  EVP_PKEY* raw = nullptr;
  // The public-key selection builds a key from n and e alone.
  if (EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
    return std::nullopt;
  }
  Owned<EVP_PKEY> key(raw);
  return publicPem(key.get());
}

std::optional<std::string> rsaPublicPemFromPkcs1Der(const Bytes& der) {
  if (der.empty()) return std::nullopt;
  // The decoder also accepts other DER structures, such as SubjectPublicKeyInfo, so the check
  // below is needed.
  Owned<EVP_PKEY> key = decodeKey(der.data(), der.size(), "DER", EVP_PKEY_PUBLIC_KEY);
  if (!key) return std::nullopt;
  // The decoder takes any structure; only bytes that re-encode to themselves as PKCS#1
  // RSAPublicKey are that structure.
  unsigned char* encoded = nullptr;
  int encodedLength = i2d_PublicKey(key.get(), &encoded);
  const bool isPkcs1 = encodedLength > 0 && static_cast<size_t>(encodedLength) == der.size() &&
                       std::equal(der.begin(), der.end(), encoded);
  OPENSSL_free(encoded);
  if (!isPkcs1) return std::nullopt;
  return publicPem(key.get());
}

std::optional<Bytes> rsaPublicEncrypt(const std::string& publicPem, const Bytes& block) {
  // The temporary Owned lives until the end of the full expression, so the key stays alive
  // throughout apply.
  return apply(publicKeyFromPem(publicPem).get(), Operation::encrypt, block);
}

std::optional<Bytes> rsaPrivateDecrypt(const std::string& privatePem, const Bytes& block) {
  return apply(privateKeyFromPem(privatePem).get(), Operation::decrypt, block);
}

std::optional<Bytes> rsaPublicDecrypt(const std::string& publicPem, const Bytes& block) {
  return apply(publicKeyFromPem(publicPem).get(), Operation::recover, block);
}

std::optional<std::string> rsaModulusDecimal(const std::string& pem) {
  Owned<EVP_PKEY> key = publicKeyFromPem(pem);
  // The private decoding is tried next, so PEM of either kind is accepted.
  if (!key) key = privateKeyFromPem(pem);
  if (!key) return std::nullopt;
  BIGNUM* raw = nullptr;
  if (EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_RSA_N, &raw) != 1) return std::nullopt;
  Owned<BIGNUM> n(raw);
  // BN_bn2dec allocates the text, which is copied and then released with OPENSSL_free.
  char* text = BN_bn2dec(n.get());
  if (text == nullptr) return std::nullopt;
  std::string decimal(text);
  OPENSSL_free(text);
  return decimal;
}

std::optional<size_t> rsaBlockSize(const std::string& pem) {
  Owned<EVP_PKEY> key = publicKeyFromPem(pem);
  if (!key) key = privateKeyFromPem(pem);
  if (!key) return std::nullopt;
  // For RSA this is the modulus length in bytes; a 2,048-bit key gives 256.
  int size = EVP_PKEY_get_size(key.get());
  if (size <= 0) return std::nullopt;
  return static_cast<size_t>(size);
}

}  // namespace platform::crypto
