/*
 * Builds OpenSSL certificate stores from a security policy and runs a server's chain through them.
 * The platform store holds the system CA bundle plus any extra anchors; when a certificate is
 * pinned, a second store holds only that certificate. evaluate requires the chain to verify
 * against the platform store for the host. When pinning, it also requires the chain to verify
 * against the pinned store and the pinned certificate's exact bytes to be among those presented.
 * Each refusal returns a reason naming the check that failed.
 */
#include "platform/net/internal/certificate_test.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace platform::net {
namespace {

constexpr const char* kSystemCaBundle = "/etc/ssl/certs/ca-certificates.crt";

struct StoreFree {
  void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
struct StoreCtxFree {
  void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
};
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
using StorePtr = std::unique_ptr<X509_STORE, StoreFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

// Any occurrence of the PEM begin marker counts, so a blob is parsed as DER only when those bytes
// never appear in it.
bool looksLikePem(const Bytes& bytes) {
  static constexpr std::string_view kMarker = "-----BEGIN";
  return std::search(bytes.begin(), bytes.end(), kMarker.begin(), kMarker.end()) != bytes.end();
}

CertPtr parseDer(const Bytes& der) {
  const unsigned char* p = der.data();
  // d2i_X509 advances p, and the result is null when the bytes do not read as a certificate.
  return CertPtr(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
}

// Adds every certificate of a DER or PEM blob; anything unreadable adds no trust.
void addAnchors(X509_STORE* store, const Bytes& blob) {
  if (blob.empty()) return;
  if (!looksLikePem(blob)) {
    if (auto cert = parseDer(blob)) X509_STORE_add_cert(store, cert.get());
    return;
  }
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(blob.data(), static_cast<int>(blob.size())));
  // Reads certificates until the first one that fails to parse, so each certificate of a PEM
  // bundle is added in turn; a null BIO adds nothing.
  while (bio) {
    CertPtr cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert) break;
    X509_STORE_add_cert(store, cert.get());
  }
  ERR_clear_error();  // the end of the PEM text reads as an error
}

bool isIpLiteral(const std::string& host) {
  unsigned char buffer[sizeof(in6_addr)];
  // A host that parses as an IPv4 or IPv6 address is matched against the certificate's IP entries
  // instead of its DNS names. The buffer is sized for the larger IPv6 form.
  return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

// Verifies the presented chain against `store` as a TLS server certificate for `host`. Every
// certificate in the store is an anchor, root or not, hence the partial-chain flag.
bool verifiesAgainst(X509_STORE* store, X509* leaf, STACK_OF(X509)* presented,
                     const std::string& host, std::string* why) {
  std::unique_ptr<X509_STORE_CTX, StoreCtxFree> ctx(X509_STORE_CTX_new());
  if (!ctx || X509_STORE_CTX_init(ctx.get(), store, leaf, presented) != 1) {
    *why = "could not set up the verification";
    return false;
  }
  // The ssl_server purpose requires the chain to be usable for TLS server authentication.
  X509_STORE_CTX_set_default(ctx.get(), "ssl_server");
  X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx.get());
  X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_PARTIAL_CHAIN);
  // Rejects wildcards that cover only part of a label, such as a star inside a name.
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  int hostSet = isIpLiteral(host) ? X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str())
                                  : X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
  // An empty host fails even when the setter accepted it, so a chain is never accepted without a
  // name to match.
  if (host.empty() || hostSet != 1) {
    *why = "no host name to validate";
    return false;
  }
  if (X509_verify_cert(ctx.get()) == 1) return true;
  *why = X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx.get()));
  ERR_clear_error();
  return false;
}

bool sameDer(X509* cert, const Bytes& der) {
  unsigned char* encoded = nullptr;
  // i2d_X509 allocates the encoding into encoded. Comparing the whole DER means that a certificate
  // re-issued with the same key does not count as the pinned one.
  int length = i2d_X509(cert, &encoded);
  bool same = length > 0 && static_cast<size_t>(length) == der.size() &&
              std::memcmp(encoded, der.data(), der.size()) == 0;
  OPENSSL_free(encoded);
  return same;
}

}  // namespace

struct CertificateTest::Stores {
  StorePtr platform;
  bool pinning = false;
  Bytes pinnedDer;
  StorePtr pinned;  // null when pinning and the pinned bytes are not a certificate
};

CertificateTest::CertificateTest(const SecurityPolicy& policy) : stores_(std::make_unique<Stores>()) {
  stores_->platform.reset(X509_STORE_new());
  // A missing or unreadable system bundle leaves only the extra anchors to trust; the error queue
  // is cleared so the failure does not surface in later OpenSSL calls.
  if (X509_STORE_load_file(stores_->platform.get(), kSystemCaBundle) != 1) ERR_clear_error();
  for (const Bytes& anchor : policy.extraTrustAnchors) addAnchors(stores_->platform.get(), anchor);

  if (!policy.pinnedCertificate) return;
  stores_->pinning = true;
  stores_->pinnedDer = *policy.pinnedCertificate;
  // Pinned bytes are read as DER only. If they do not parse, pinning stays on with no pinned
  // store, and every evaluate refuses.
  if (auto pinned = parseDer(stores_->pinnedDer)) {
    stores_->pinned.reset(X509_STORE_new());
    X509_STORE_add_cert(stores_->pinned.get(), pinned.get());
  } else {
    ERR_clear_error();
  }
}

CertificateTest::~CertificateTest() = default;

CertificateTest::Verdict CertificateTest::evaluate(X509* leaf, STACK_OF_X509* presented,
                                                   const std::string& host) const {
  if (!leaf) return {false, "the server presented no certificate"};
  std::string why;
  // The platform check comes first, so a pinned certificate cannot stand in for a chain the
  // platform store does not trust.
  if (!verifiesAgainst(stores_->platform.get(), leaf, presented, host, &why))
    return {false, "not trusted for " + host + ": " + why};
  if (!stores_->pinning) return {true, {}};
  if (!stores_->pinned) return {false, "the pinned certificate is unreadable"};
  // With one certificate in the store and partial chains allowed, this passes when the pinned
  // certificate is the leaf or any issuer on the built chain.
  if (!verifiesAgainst(stores_->pinned.get(), leaf, presented, host, &why))
    return {false, "does not chain to the pinned certificate: " + why};

  // Verification could succeed through a pinned issuer that the server did not send, so the exact
  // pinned bytes must also be among the leaf and the presented chain.
  bool pinnedPresented = sameDer(leaf, stores_->pinnedDer);
  for (int i = 0; presented && !pinnedPresented && i < sk_X509_num(presented); ++i)
    pinnedPresented = sameDer(sk_X509_value(presented, i), stores_->pinnedDer);
  if (!pinnedPresented) return {false, "the server did not present the pinned certificate"};
  return {true, {}};
}

}  // namespace platform::net
