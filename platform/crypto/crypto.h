#pragma once
// Ciphers, digests and RSA on top of OpenSSL libcrypto. Every operation reports failure as
// nullopt (a wrong key length, bad padding, a malformed key), never by throwing.
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform::crypto {

enum class Direction { encrypt, decrypt };
enum class Padding { none, pkcs7 };

// Single DES, ECB, with an 8-byte key.
std::optional<Bytes> desEcb(const Bytes& key, const Bytes& data, Direction dir,
                            Padding padding = Padding::none);
// Triple DES (EDE), ECB; a 16-byte key is used as K1 K2 K1, a 24-byte key as it is.
std::optional<Bytes> tripleDesEcb(const Bytes& key, const Bytes& data, Direction dir,
                                  Padding padding = Padding::none);
// Triple DES (EDE), CBC with an 8-byte IV.
std::optional<Bytes> tripleDesCbc(const Bytes& key, const Bytes& iv, const Bytes& data,
                                  Direction dir, Padding padding = Padding::none);
// AES (128/192/256 by key length), ECB or CBC.
std::optional<Bytes> aesEcb(const Bytes& key, const Bytes& data, Direction dir,
                            Padding padding = Padding::none);
std::optional<Bytes> aesCbc(const Bytes& key, const Bytes& iv, const Bytes& data, Direction dir,
                            Padding padding = Padding::none);

Bytes sha1(const Bytes& data);
Bytes sha256(const Bytes& data);

// RSA keys held as PEM text.
struct RsaKeyPair {
  std::string privatePem;  // PKCS#8 PEM
  std::string publicPem;   // SubjectPublicKeyInfo PEM
};
std::optional<RsaKeyPair> generateRsaKey(int bits);
// A public key from big-endian modulus and exponent bytes, as SubjectPublicKeyInfo PEM.
std::optional<std::string> rsaPublicPemFromComponents(const Bytes& modulus, const Bytes& exponent);
// A public key from PKCS#1 RSAPublicKey DER bytes, as SubjectPublicKeyInfo PEM; nullopt when
// the bytes are not such a key.
std::optional<std::string> rsaPublicPemFromPkcs1Der(const Bytes& der);
// PKCS#1 v1.5 encryption of one block (at most key size - 11 bytes) under a public key in
// PEM (SubjectPublicKeyInfo or PKCS#1 RSAPublicKey).
std::optional<Bytes> rsaPublicEncrypt(const std::string& publicPem, const Bytes& block);
// PKCS#1 v1.5 decryption of one block with a private key in PEM.
std::optional<Bytes> rsaPrivateDecrypt(const std::string& privatePem, const Bytes& block);
// Public-key "decryption" (signature recovery, PKCS#1 v1.5 type 1) of one block.
std::optional<Bytes> rsaPublicDecrypt(const std::string& publicPem, const Bytes& block);
// The modulus of a key in PEM as decimal text.
std::optional<std::string> rsaModulusDecimal(const std::string& pem);
// Size in bytes of the key's modulus (128 for 1,024 bits).
std::optional<size_t> rsaBlockSize(const std::string& pem);

}  // namespace platform::crypto
