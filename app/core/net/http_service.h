#pragma once
// The road of one server action: a service posts a form to one host and action and hands the
// decoded reply (or the failure) back on the main thread.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/security/security_context.h"
#include "platform/foundation/value.h"

class HttpService;

// A transport failure: the platform's URL-loading code and its description.
struct ServiceError {
  int code = 0;
  std::string description;
};

// Codes of transport failures, as the URL-loading system numbers them.
namespace service_error {
inline constexpr int kUnknown = -1;
inline constexpr int kCancelled = -999;
inline constexpr int kTimedOut = -1001;
inline constexpr int kCannotConnect = -1004;
inline constexpr int kBadServerResponse = -1011;
// A reply that came back with a 2xx status but could not be decoded.
inline constexpr int kCannotParseResponse = -1017;
inline constexpr int kServerCertificateUntrusted = -1202;
}  // namespace service_error

// The HTTP response of the request being completed: status and header fields.
struct ServiceResponse {
  int status = 0;
  HttpHeaderMap headers;
};

// (service, decoded reply or nullptr, failure or nullptr); exactly one of the two is set.
using ServiceCompletion =
    std::function<void(HttpService& service, const platform::Value* reply, const ServiceError* error)>;
// (bytes written in this step, total written, total expected)
using UploadProgress = std::function<void(int64_t written, int64_t totalWritten, int64_t totalExpected)>;

class HttpServiceDelegate {
 public:
  virtual ~HttpServiceDelegate() = default;
  // The reply of a request posted without a block: the decoded dictionary with YES, or the
  // failure with NO.
  virtual void serviceDidResponse(HttpService& service, const platform::Value* reply,
                                  const ServiceError* error, bool succ) {}
  virtual void serviceOnUploadProcessing(HttpService& service, double fraction) {}
};

class HttpResponseDecoder {
 public:
  virtual ~HttpResponseDecoder() = default;
  // The reply body as a dictionary; nullopt when it cannot be decoded.
  virtual std::optional<platform::Value> decodeResponse(HttpService& service,
                                                        const platform::Bytes& body) = 0;
};

class HttpService {
 public:
  virtual ~HttpService() = default;

  virtual std::string requestUrl() const = 0;
  virtual const std::string& host() const = 0;
  virtual const std::string& action() const = 0;

  virtual void postWithParam(const platform::Value& params) = 0;
  virtual void postWithParam(const platform::Value& params, ServiceCompletion completion) = 0;
  virtual void postWithParam(const platform::Value& params, const HttpHeaderMap& header) = 0;
  virtual void postWithParam(const platform::Value& params, const HttpHeaderMap& header,
                             ServiceCompletion completion) = 0;
  virtual void formUploadData(const platform::Bytes& data, const std::string& fieldName,
                              const platform::Value& params, const HttpHeaderMap& header,
                              ServiceCompletion completion, UploadProgress progress) = 0;
  virtual void canncel() = 0;
  // The response of the request being completed, while its completion runs.
  virtual const ServiceResponse* response() const = 0;
  // Sets the time-out of later requests; YES when no request is in flight.
  virtual bool setTimeout(double seconds) = 0;

  virtual std::shared_ptr<HttpServiceDelegate> serviceDelegate() const = 0;
  virtual void setServiceDelegate(std::weak_ptr<HttpServiceDelegate> delegate) = 0;
  virtual std::shared_ptr<HttpResponseDecoder> responseDecoder() const = 0;
  virtual void setResponseDecoder(std::weak_ptr<HttpResponseDecoder> decoder) = 0;
};
