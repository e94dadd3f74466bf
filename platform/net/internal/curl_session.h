#pragma once
// One client's side of the wire: a curl multi handle, whose connections stay open between the
// client's requests, and the certificate test its connections must pass. It runs one transfer
// at a time, on the client's queue.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/http_client.h"

namespace platform::net {

struct TransferOutcome {
  std::shared_ptr<const HttpResponse> response;
  Bytes body;
  std::optional<HttpError> error;
};

class CurlSession {
 public:
  explicit CurlSession(const SecurityPolicy& policy);
  ~CurlSession();
  CurlSession(const CurlSession&) = delete;
  CurlSession& operator=(const CurlSession&) = delete;

  // Runs the request to its end. Once `cancelled` is set the transfer stops at the next wake-up
  // and ends with kCancelled. Progress reports are posted to the main queue.
  TransferOutcome perform(const std::string& baseUrl, const HttpRequest& request,
                          const std::atomic<bool>& cancelled,
                          const std::shared_ptr<const UploadProgress>& progress);

  // Interrupts perform()'s wait so that it sees a cancel at once. Callable from any thread.
  void wakeup();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::net
