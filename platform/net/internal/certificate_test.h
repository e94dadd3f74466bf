#pragma once
// The certificate test every connection of a client must pass (see security_policy.h).
#include <memory>
#include <string>

#include "platform/net/security_policy.h"

typedef struct x509_st X509;
typedef struct stack_st_X509 STACK_OF_X509;

namespace platform::net {

class CertificateTest {
 public:
  explicit CertificateTest(const SecurityPolicy& policy);
  ~CertificateTest();
  CertificateTest(const CertificateTest&) = delete;
  CertificateTest& operator=(const CertificateTest&) = delete;

  struct Verdict {
    bool trusted = false;
    std::string reason;  // why the chain was refused
  };
  // `leaf` and `presented` are what the server sent (`presented` holds the leaf too); `host`
  // is a DNS name or an IP literal without brackets.
  Verdict evaluate(X509* leaf, STACK_OF_X509* presented, const std::string& host) const;

 private:
  struct Stores;
  std::unique_ptr<Stores> stores_;
};

}  // namespace platform::net
