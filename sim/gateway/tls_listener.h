#pragma once
// HTTPS on 127.0.0.1 under the gateway's base path "/vlpySft/": POSTs to an action and GETs
// of stored files, each answered by a handler on the server's own threads.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sim/gateway/http_exchange.h"

namespace sim {

inline constexpr std::string_view kGatewayBasePath = "/vlpySft/";

class TlsListener {
 public:
  using PostHandler = std::function<OutgoingReply(const IncomingRequest&)>;
  using GetHandler = std::function<std::optional<OutgoingReply>(const std::string& path)>;

  TlsListener(PostHandler post, GetHandler get);
  ~TlsListener();
  TlsListener(const TlsListener&) = delete;
  TlsListener& operator=(const TlsListener&) = delete;

  // Binds the port (0: any free one) and serves with the certificate pair; false when the
  // pair does not load or the port cannot be bound.
  bool start(uint16_t port, std::string_view certificatePem, std::string_view keyPem);
  // Closes the port and waits for the requests in progress.
  void stop();
  bool isRunning() const;
  uint16_t port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
