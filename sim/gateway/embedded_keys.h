#pragma once
// The gateway's keys, compiled in from sim/gateway/keys/.
#include <string_view>

namespace sim::embedded_keys {

// The private half of the key-exchange RSA pair (1,024 bits, PKCS#8 PEM).
std::string_view rsaPrivatePem();
// Its public modulus in decimal, as the app has it built in (exponent 65537).
std::string_view rsaModulusDecimal();
// The certificate the app pins, and its key.
std::string_view tlsCertificatePem();
std::string_view tlsPrivateKeyPem();
// A well-formed certificate the app must refuse.
std::string_view foreignCertificatePem();
std::string_view foreignPrivateKeyPem();

}  // namespace sim::embedded_keys
