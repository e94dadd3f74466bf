/*
 * Implements HttpService over platform::HttpClient, with one service per host and action kept in a
 * cache. Each service reads the pinned certificate when its client is made. send turns the params
 * into form fields, sets this request's headers and time-out, posts, and counts requests in
 * flight. The reply handler records status and headers as response() while the completion runs,
 * decodes the body with the response decoder (by default the service itself, through the Lua reply
 * decoder), and hands back either a reply or a failure. A request without a completion reports to
 * the delegate instead.
 */
#include "app/core/net/http_service_imp.h"

#include <fstream>
#include <iterator>
#include <map>

#include "app/core/app/deployment.h"
#include "app/core/lua/lua_reply_decoder.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/dispatch_queue.h"
#include "platform/net/http_client.h"

namespace {

// Keys are host and action joined with no separator, so host "ab" with action "c" and host "a"
// with action "bc" share one service.
std::map<std::string, std::shared_ptr<HttpServiceAFNetworkImp>>& serviceCache() {
  static std::map<std::string, std::shared_ptr<HttpServiceAFNetworkImp>> cache;
  return cache;
}

std::optional<platform::Bytes> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Only an unopenable file gives nullopt; an empty file gives empty bytes.
  if (!in) return std::nullopt;
  return platform::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Certificate pinning against the gateway certificate of the bundle (or the deployment's
// override). It is read each time a service is made.
platform::SecurityPolicy customSecurityPolicy() {
  const auto& deployment = Deployment::current();
  std::optional<platform::Bytes> pinned;
  if (deployment.pinnedCertificate) {
    // The deployment's path wins over the bundle resource even when it cannot be read.
    pinned = readFile(*deployment.pinnedCertificate);
  } else {
    pinned = platform::Bundle::main().dataForResource("velmorassl", "cer");
  }
  platform::SecurityPolicy policy;
  // A missing certificate must not turn pinning off: empty bytes refuse every connection.
  policy.pinnedCertificate = pinned.value_or(platform::Bytes{});
  // The extra anchor is added only when the deployment asks for it and bytes were actually read.
  if (deployment.trustPinnedCertificate && pinned) policy.extraTrustAnchors.push_back(*pinned);
  return policy;
}

// Strings pass as-is, null becomes empty, and any other value is sent as its dumped text.
std::string fieldText(const platform::Value& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  return value.dump();
}

platform::FormFields formFields(const platform::Value& params) {
  platform::FormFields fields;
  // Params that are not an object post no fields.
  if (!params.is_object()) return fields;
  for (auto it = params.begin(); it != params.end(); ++it) fields.emplace_back(it.key(), fieldText(it.value()));
  return fields;
}

}  // namespace

std::shared_ptr<HttpServiceAFNetworkImp> HttpServiceAFNetworkImp::serviceWithHost(const std::string& host,
                                                                                 const std::string& action) {
  auto& cache = serviceCache();
  auto& service = cache[host + action];
  // The first lookup inserts an empty pointer, which is filled here.
  if (!service) service = std::make_shared<HttpServiceAFNetworkImp>(host, action);
  return service;
}

void HttpServiceAFNetworkImp::resetCache() { serviceCache().clear(); }

HttpServiceAFNetworkImp::HttpServiceAFNetworkImp(std::string host, std::string action)
    : host_(std::move(host)),
      action_(std::move(action)),
      client_(std::make_unique<platform::HttpClient>(host_, customSecurityPolicy())) {}

HttpServiceAFNetworkImp::~HttpServiceAFNetworkImp() = default;

bool HttpServiceAFNetworkImp::setTimeout(double seconds) {
  // The value is stored even with requests in flight; those keep the time-out copied into their
  // own request.
  timeout_ = seconds;
  return inFlight_ == 0;
}

void HttpServiceAFNetworkImp::postWithParam(const platform::Value& params) {
  std::weak_ptr<HttpServiceAFNetworkImp> weakSelf = shared_from_this();
  send(params, {},
       [weakSelf](HttpService& service, const platform::Value* reply, const ServiceError* error) {
         auto self = weakSelf.lock();
         if (!self) return;
         // The delegate is looked up when the reply arrives, and success means no error.
         if (auto delegate = self->serviceDelegate()) delegate->serviceDidResponse(service, reply, error, !error);
       },
       nullptr, {}, {});
}

void HttpServiceAFNetworkImp::postWithParam(const platform::Value& params, ServiceCompletion completion) {
  send(params, {}, std::move(completion), nullptr, {}, {});
}

void HttpServiceAFNetworkImp::postWithParam(const platform::Value& params, const HttpHeaderMap& header,
                                            ServiceCompletion completion) {
  send(params, header, std::move(completion), nullptr, {}, {});
}

void HttpServiceAFNetworkImp::formUploadData(const platform::Bytes& data, const std::string& fieldName,
                                             const platform::Value& params, const HttpHeaderMap& header,
                                             ServiceCompletion completion, UploadProgress progress) {
  send(params, header, std::move(completion), &data, fieldName, std::move(progress));
}

void HttpServiceAFNetworkImp::canncel() {
  // Only the latest request can be cancelled, since each send overwrites the handle.
  if (auto task = workingRequestOperation_.lock()) task->cancel();
}

std::optional<platform::Value> HttpServiceAFNetworkImp::decodeResponse(HttpService&, const platform::Bytes& body) {
  return decodeLuaReply(body);
}

void HttpServiceAFNetworkImp::send(const platform::Value& params, const HttpHeaderMap& header,
                                   ServiceCompletion completion, const platform::Bytes* file,
                                   const std::string& fieldName, UploadProgress progress) {
  // The decoder is held weakly, and falls back to the service itself when unset or gone.
  if (decoder_.expired()) decoder_ = std::static_pointer_cast<HttpResponseDecoder>(shared_from_this());

  platform::HttpRequest request;
  request.path = action_;
  request.fields = formFields(params);
  request.headers = platform::HttpHeaders(header.begin(), header.end());  // exactly this request's headers, nothing left from earlier ones
  request.timeoutSeconds = timeout_;
  if (file) request.file = platform::FilePart{fieldName, "byte", "application/octet-stream", *file};

  // Incremented before posting and decremented first thing in the handler, so setTimeout reports
  // false while a reply is outstanding.
  ++inFlight_;
  auto self = shared_from_this();  // services live for the process; this only keeps it explicit
  auto done = [self, completion = std::move(completion)](std::shared_ptr<const platform::HttpResponse> response,
                                                         const platform::Bytes& body,
                                                         const std::optional<platform::HttpError>& error) {
    --self->inFlight_;
    // Cleared first so a reply with no response never shows the previous request's status or
    // headers.
    self->response_ = {};
    if (response) {
      auto fields = response->allHeaderFields();
      self->response_ = {response->statusCode(), HttpHeaderMap(fields.begin(), fields.end())};
    }
    self->completing_ = true;
    if (error) {
      ServiceError failure{error->code, error->description};
      if (completion) completion(*self, nullptr, &failure);
    } else {
      auto decoder = self->responseDecoder();
      // A missing decoder counts as an undecodable body and yields -1017, which BaseModel shows as
      // the service text.
      auto reply = decoder ? decoder->decodeResponse(*self, body) : std::nullopt;
      if (reply) {
        if (completion) completion(*self, &*reply, nullptr);
      } else {
        ServiceError failure{service_error::kCannotParseResponse, "the reply body could not be decoded"};
        if (completion) completion(*self, nullptr, &failure);
      }
    }
    self->completing_ = false;
  };
  platform::UploadProgress onProgress;
  // Left empty when no progress callback was given.
  if (progress) onProgress = [progress](int64_t a, int64_t b, int64_t c) { progress(a, b, c); };
  workingRequestOperation_ = client_->post(std::move(request), std::move(done), std::move(onProgress));
}
