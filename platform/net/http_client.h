#pragma once
// An HTTP client bound to one base URL and one security policy. Its requests run one at a time
// on the client's own serial queue (later ones wait their turn); every completion and progress
// report arrives on the main queue.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/net/http_response.h"
#include "platform/net/security_policy.h"

namespace platform {

using HttpHeaders = std::map<std::string, std::string>;
using FormFields = std::vector<std::pair<std::string, std::string>>;

struct FilePart {
  std::string fieldName;
  std::string fileName;
  std::string contentType;
  Bytes data;
};

// A POST of form fields. Without a file part the fields travel URL-encoded (RFC 3986, space as
// %20) in the order given; with one they travel as multipart/form-data, the file part last.
struct HttpRequest {
  std::string path;         // resolved against the client's base URL
  FormFields fields;
  HttpHeaders headers;      // sent on this request only, on top of the transport's own
  double timeoutSeconds = 60;  // whole request, connection included; 0 or less means 60
  std::optional<FilePart> file;
};

// Exactly one call per request. `response` is null when no response arrived; when the status is
// outside 200 to 299 both `response` and `error` (kBadServerResponse) are given.
using HttpCompletion = std::function<void(std::shared_ptr<const HttpResponse> response,
                                          const Bytes& body, const std::optional<HttpError>& error)>;
using UploadProgress = std::function<void(int64_t bytesWritten, int64_t totalBytesWritten,
                                          int64_t totalBytesExpected)>;

// One request, queued or running. Cancelling ends it with kCancelled (at once when it is still
// queued, promptly when it is on the wire); cancelling a finished request does nothing.
class HttpTask {
 public:
  virtual ~HttpTask() = default;
  virtual void cancel() = 0;
  virtual bool isFinished() const = 0;
};

class HttpClient {
 public:
  HttpClient(std::string baseUrl, SecurityPolicy policy);
  // Requests still queued or running end with kCancelled.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  const std::string& baseUrl() const;

  std::shared_ptr<HttpTask> post(HttpRequest request, HttpCompletion completion,
                                 UploadProgress progress = {});
  // Cancels the request on the wire and every queued one.
  void cancelAll();
  // True while a request of this client is queued or running.
  bool hasPendingRequests() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform
