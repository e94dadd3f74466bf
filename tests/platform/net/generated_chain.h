#pragma once
// A certificate authority and a server certificate for 127.0.0.1 issued by it, made fresh for
// the test run: the one shape the sample certificates (all self-signed) cannot show.
#include <openssl/ssl.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/value.h"

namespace platform::nettest {

class GeneratedChain {
 public:
  GeneratedChain();
  ~GeneratedChain();

  Bytes authorityDer() const;
  // TLS set-up for a server presenting the leaf, with or without the authority after it, and
  // then the certificate of a PEM file if one is named.
  std::function<bool(SSL_CTX&)> serverSetup(bool presentAuthority,
                                            std::string alsoPresentPem = {}) const;

 private:
  EVP_PKEY* authorityKey_ = nullptr;
  X509* authority_ = nullptr;
  EVP_PKEY* leafKey_ = nullptr;
  X509* leaf_ = nullptr;
};

}  // namespace platform::nettest
