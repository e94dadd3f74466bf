#include "generated_chain.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace platform::nettest {
namespace {

// Issuer and subject go into the context because the "hash" and "keyid" values read keys from
// them. X509_add_ext stores its own copy, so the temporary extension is freed here.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!extension) throw std::runtime_error("bad certificate extension");
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

// `issuer` null: self-signed.
X509* makeCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                      long serial) {
  X509* cert = X509_new();
  // Version value 2 means X.509 v3, which the extensions below require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Valid from one hour ago to one day ahead, so a small clock difference cannot make the
  // certificate not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  // A self-signed certificate names its own subject as issuer, so the subject name must be set
  // before this line.
  X509_set_issuer_name(cert, X509_get_subject_name(issuer ? issuer : cert));
  X509_set_pubkey(cert, key);
  X509* signer = issuer ? issuer : cert;
  // The public key must already be set, because "hash" hashes this certificate's public key.
  addExtension(cert, signer, NID_subject_key_identifier, "hash");
  if (issuer) {
    // "keyid:always" fails unless the issuer carries a subject key identifier, which the authority
    // gets from the line above when it is built.
    addExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
    addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
  } else {
    addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // The leaf is signed with the authority's key and the authority with its own; a result of 0 or
  // less is a failure.
  if (X509_sign(cert, issuer ? issuerKey : key, EVP_sha256()) <= 0)
    throw std::runtime_error("could not sign a test certificate");
  return cert;
}

}  // namespace

GeneratedChain::GeneratedChain() {
  authorityKey_ = EVP_EC_gen("P-256");
  leafKey_ = EVP_EC_gen("P-256");
  authority_ = makeCertificate("net test authority", authorityKey_, nullptr, nullptr, 1);
  leaf_ = makeCertificate("127.0.0.1", leafKey_, authority_, authorityKey_, 2);
}

GeneratedChain::~GeneratedChain() {
  X509_free(leaf_);
  X509_free(authority_);
  EVP_PKEY_free(leafKey_);
  EVP_PKEY_free(authorityKey_);
}

// Given a null buffer pointer, i2d_X509 allocates one and returns its length; the bytes are copied
// out before the buffer is released.
Bytes GeneratedChain::authorityDer() const {
  unsigned char* der = nullptr;
  int length = i2d_X509(authority_, &der);
  Bytes bytes(der, der + length);
  OPENSSL_free(der);
  return bytes;
}

std::function<bool(SSL_CTX&)> GeneratedChain::serverSetup(bool presentAuthority,
                                                          std::string alsoPresentPem) const {
  return [this, presentAuthority, alsoPresentPem](SSL_CTX& ctx) {
    if (SSL_CTX_use_certificate(&ctx, leaf_) != 1) return false;
    if (SSL_CTX_use_PrivateKey(&ctx, leafKey_) != 1) return false;
    // add1 takes its own reference, so authority_ stays owned and freed by this object.
    if (presentAuthority && SSL_CTX_add1_chain_cert(&ctx, authority_) != 1) return false;
    if (alsoPresentPem.empty()) return true;
    BIO* file = BIO_new_file(alsoPresentPem.c_str(), "r");
    // A missing or unreadable PEM file makes the setup return false instead of throwing.
    X509* extra = file ? PEM_read_bio_X509(file, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(file);
    // add0 hands the certificate to the context.
    if (!extra || SSL_CTX_add0_chain_cert(&ctx, extra) != 1) {
      // This runs only when add0 did not take ownership; X509_free on null does nothing.
      X509_free(extra);
      return false;
    }
    return true;
  };
}

}  // namespace platform::nettest
