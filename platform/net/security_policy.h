#pragma once
// How a client decides whether to trust the server at the other end of a connection.
//
// Every connection must pass, in order:
//   1. the server's chain verifies against the platform trust store (the system's CA bundle plus
//      `extraTrustAnchors`) for the request's host name;
//   2. when a certificate is pinned, the chain verifies again with that certificate as the only
//      trust anchor;
//   3. and one certificate the server presented equals the pinned certificate byte for byte.
// Host names are always validated; there is no switch to allow invalid certificates.
#include <optional>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

struct SecurityPolicy {
  // DER bytes of the pinned certificate. None: steps 2 and 3 are skipped. Bytes that are not a
  // certificate (an unreadable resource, say) refuse every connection rather than turn pinning off.
  std::optional<Bytes> pinnedCertificate;
  // Certificates trusted in addition to the system's CA bundle, each DER or PEM (a PEM text may
  // hold several). Unreadable entries add no trust.
  std::vector<Bytes> extraTrustAnchors;
};

}  // namespace platform
