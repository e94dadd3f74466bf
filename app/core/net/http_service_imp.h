#pragma once
// The transport service of one host and action. Services are cached for the life of the
// process, so every model that posts an action shares its service and its connection.
#include <memory>
#include <string>

#include "app/core/net/http_service.h"

namespace platform {
class HttpClient;
class HttpTask;
}  // namespace platform

class HttpServiceAFNetworkImp : public HttpService,
                                public HttpResponseDecoder,
                                public std::enable_shared_from_this<HttpServiceAFNetworkImp> {
 public:
  // The cached service for host followed by action, created on first use.
  static std::shared_ptr<HttpServiceAFNetworkImp> serviceWithHost(const std::string& host,
                                                                  const std::string& action);
  // Drops every cached service (a new process, for tests).
  static void resetCache();

  HttpServiceAFNetworkImp(std::string host, std::string action);
  ~HttpServiceAFNetworkImp() override;

  std::string requestUrl() const override { return host_ + action_; }
  const std::string& host() const override { return host_; }
  const std::string& action() const override { return action_; }

  void postWithParam(const platform::Value& params) override;
  void postWithParam(const platform::Value& params, ServiceCompletion completion) override;
  // Headers without a block: no behaviour in this system.
  void postWithParam(const platform::Value& params, const HttpHeaderMap& header) override {}
  void postWithParam(const platform::Value& params, const HttpHeaderMap& header,
                     ServiceCompletion completion) override;
  void formUploadData(const platform::Bytes& data, const std::string& fieldName,
                      const platform::Value& params, const HttpHeaderMap& header,
                      ServiceCompletion completion, UploadProgress progress) override;
  void canncel() override;
  const ServiceResponse* response() const override { return completing_ ? &response_ : nullptr; }
  bool setTimeout(double seconds) override;

  std::shared_ptr<HttpServiceDelegate> serviceDelegate() const override { return delegate_.lock(); }
  void setServiceDelegate(std::weak_ptr<HttpServiceDelegate> d) override { delegate_ = std::move(d); }
  std::shared_ptr<HttpResponseDecoder> responseDecoder() const override { return decoder_.lock(); }
  void setResponseDecoder(std::weak_ptr<HttpResponseDecoder> d) override { decoder_ = std::move(d); }

  // The reply decoder of the service itself: the Lua chunk's global "data".
  std::optional<platform::Value> decodeResponse(HttpService& service, const platform::Bytes& body) override;

 private:
  void send(const platform::Value& params, const HttpHeaderMap& header, ServiceCompletion completion,
            const platform::Bytes* file, const std::string& fieldName, UploadProgress progress);

  std::string host_;
  std::string action_;
  std::unique_ptr<platform::HttpClient> client_;
  std::weak_ptr<HttpServiceDelegate> delegate_;
  std::weak_ptr<HttpResponseDecoder> decoder_;
  std::weak_ptr<platform::HttpTask> workingRequestOperation_;
  double timeout_ = 60;
  int inFlight_ = 0;
  bool completing_ = false;
  ServiceResponse response_;
};
