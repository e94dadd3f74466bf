#pragma once
// The app's side of the gateway protocol, small enough to check the gateway against: device
// headers, the RSA key exchange, DES field values, reply headers, over HTTPS with the pinned
// certificate as the only trust anchor.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/value.h"
#include "sim/gateway/http_exchange.h"

namespace gateway_test {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Reply {
  bool answered = false;  // false: no HTTP answer (refused certificate, connection error)
  int status = 0;
  sim::HeaderList headers;
  std::string body;
  std::optional<platform::Value> data;  // "data" of the chunk, when it ran

  std::string code() const;
  std::string message() const;
  std::optional<std::string> header(std::string_view name) const { return sim::findHeader(headers, name); }
};

class AppSideClient {
 public:
  explicit AppSideClient(uint16_t port, std::string udid = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");

  // The next request makes a new key and carries the exchange. Fields encrypted before it
  // stay under the previous key, as the app's do.
  void expireKey() { keyExpired_ = true; }
  // Under the current key; makes the first key (sent with the next request) when none exists.
  std::string encrypt(std::string_view text);
  std::optional<std::string> decrypt(std::string_view hex) const;

  Reply post(const std::string& action, const Fields& fields);
  Reply upload(const std::string& action, const Fields& fields, const std::string& picture);
  // A POST with exactly these headers and body, no protocol handling.
  Reply postRaw(const std::string& action, const sim::HeaderList& headers, const std::string& body,
                const std::string& contentType = "application/x-www-form-urlencoded");

  // Logs in through tvkAccountLogin.do (the demo merchant by default).
  Reply login(const std::string& account = "demo01", const std::string& password = "demo1234");

  void trust(std::string_view certificatePem) { trusted_ = certificatePem; }
  void setSessionId(std::string id) { sessionId_ = std::move(id); }
  const std::string& sessionId() const { return sessionId_; }
  const std::string& terminalUserId() const { return terminalUserId_; }
  const platform::Bytes& key() const { return key_; }

 private:
  sim::HeaderList requestHeaders();
  void makeKey();
  void absorb(const Reply& reply);
  Reply transmit(const std::string& action, const std::string& body, const std::string& contentType);

  uint16_t port_;
  std::string udid_;
  std::string trusted_;
  platform::Bytes key_;
  std::string pendingExchange_;
  bool keyExpired_ = true;
  std::string sessionId_;
  std::string terminalUserId_;
};

// The body of a URL-encoded form, fields in the order given.
std::string formBody(const Fields& fields);

// What the app computes for a seed: the "X-VLKeyExchange" value and the session key.
struct KeyExchangeText {
  std::string header;
  platform::Bytes key;
};
KeyExchangeText makeKeyExchange(const platform::Bytes& seed, std::string_view stamp = "20240102030405");
// Upper-case hex of the text RSA-encrypted (PKCS#1 v1.5, 117-byte pieces) under the
// gateway's published modulus.
std::string rsaForGateway(std::string_view text);

}  // namespace gateway_test
