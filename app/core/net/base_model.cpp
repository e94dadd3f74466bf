/*
 * Runs each server request of a model and turns its outcome into errorCode, errorMessage and at
 * most one call of the completion block. rmAction builds the security headers from the application
 * data, takes the cached service of gateway and action through serviceWithHost, and posts. The
 * service's completion routes into proxyBlock, which sorts the outcome into a transport failure, a
 * reply carrying an errMessage, a non-zero response code or a success. Only a success reaches
 * updateContentFromDictionary. Requests posted without a block reach proxyBlock through
 * serviceDidResponse, where only the model's state changes.
 */
#include "app/core/net/base_model.h"

#include "app/core/app/application_data.h"
#include "app/core/app/golable_attribute.h"
#include "app/core/net/http_service_imp.h"
#include "platform/foundation/notification_center.h"

namespace {

// Read by timeout() whenever the stored value is 0, which is the value that means unset.
constexpr double kDefaultTimeout = 60;
constexpr const char* kTimeoutText = "请求服务器超时";
constexpr const char* kNetworkText = "网络连接异常，请稍候再试！";
constexpr const char* kServiceText = "服务异常";

// The shape the block gets for transport failures: code and description nested under "err", with
// the description repeated as "errDesc" so callers can read it the same way as a server message.
platform::Value failureDictionary(const ServiceError& error) {
  return platform::Value{{"err", {{"code", error.code}, {"description", error.description}}},
                         {"errDesc", error.description}};
}

}  // namespace

BaseModel::BaseModel() = default;
BaseModel::~BaseModel() = default;

std::shared_ptr<ApplicationData> BaseModel::appEnveriment() {
  // Fetched lazily; data given through setAppEnveriment is kept, and a null result is fetched
  // again on the next call.
  if (!appEnveriment_) appEnveriment_ = GolableAttribute::applicationData();
  return appEnveriment_;
}

double BaseModel::timeout() {
  // The 0 is overwritten with 60 and stored, so setTimeout can still override it later.
  if (timeout_ == 0) timeout_ = kDefaultTimeout;
  return timeout_;
}

std::optional<std::string> BaseModel::encryptField(const std::optional<std::string>& plain) {
  auto data = appEnveriment();
  // An absent or empty value, or no application data, returns nullopt without touching the
  // security context, so "" never becomes an encrypted empty string.
  if (!plain || plain->empty() || !data) return std::nullopt;
  return data->serviceSecurityContext()->encryptDes(*plain);
}

std::optional<std::string> BaseModel::decryptField(const platform::Value& dict, const std::string& key) {
  auto cipher = reply::text(dict, key);
  auto data = appEnveriment();
  // The same rule for decryption: a missing or empty field gives nullopt before any decryption is
  // tried.
  if (!cipher || cipher->empty() || !data) return std::nullopt;
  return data->serviceSecurityContext()->decryptDes(*cipher);
}

std::shared_ptr<HttpService> BaseModel::rmAction(const std::string& action,
                                                 const std::optional<platform::Value>& arguments,
                                                 ModelCompleteBlock completeBlock) {
  errorMessage_.reset();
  HttpHeaderMap header;
  // Without application data the request goes out with no headers at all.
  if (auto data = appEnveriment()) header = data->serviceSecurityContext()->generateRequestHttpHeader();
  return rmAction(action, arguments, header, std::move(completeBlock));
}

std::shared_ptr<HttpService> BaseModel::rmAction(const std::string& action,
                                                 const std::optional<platform::Value>& arguments,
                                                 const HttpHeaderMap& header,
                                                 ModelCompleteBlock completeBlock) {
  errorMessage_.reset();
  errorCode_.reset();
  auto data = appEnveriment();
  // Without application data the host is empty, and the service is still cached under just the
  // action.
  auto service = serviceWithHost(data ? data->serviceGateway() : std::string(), action);
  auto self = shared_from_this();  // held until the reply has been handled
  // Absent arguments are posted as an empty form.
  service->postWithParam(arguments.value_or(platform::Value::object()), header,
                         [self, block = std::move(completeBlock)](HttpService& s, const platform::Value* reply,
                                                                  const ServiceError* error) {
                           self->proxyBlock(block, s, reply, error);
                         });
  return service;
}

std::shared_ptr<HttpService> BaseModel::rmActionUploadFormData(
    const std::string& action, const platform::Bytes& data, const std::string& dataFeildName,
    const std::optional<platform::Value>& arguments, ModelCompleteBlock complete,
    UploadProgress processor) {
  errorMessage_.reset();
  HttpHeaderMap header;
  auto app = appEnveriment();
  if (app) header = app->serviceSecurityContext()->generateRequestHttpHeader();
  auto service = serviceWithHost(app ? app->serviceGateway() : std::string(), action);
  // Unlike rmAction, nothing here keeps the model alive until the reply.
  std::weak_ptr<BaseModel> weakSelf = shared_from_this();
  service->formUploadData(data, dataFeildName, arguments.value_or(platform::Value::object()), header,
                          [weakSelf, block = std::move(complete)](HttpService& s, const platform::Value* reply,
                                                                  const ServiceError* error) {
                            if (auto self = weakSelf.lock()) self->proxyBlock(block, s, reply, error);
                          },
                          std::move(processor));
  return service;
}

std::shared_ptr<HttpService> BaseModel::serviceWithHost(const std::string& host, const std::string& action) {
  auto service = HttpServiceAFNetworkImp::serviceWithHost(host, action);
  service->setTimeout(timeout());
  // The service is shared per host and action, so its delegate and time-out are those of the last
  // model that asked for it; the delegate is held weakly.
  service->setServiceDelegate(std::static_pointer_cast<HttpServiceDelegate>(shared_from_this()));
  return service;
}

void BaseModel::serviceDidResponse(HttpService& service, const platform::Value* reply,
                                   const ServiceError* error, bool) {
  // The success flag is ignored because proxyBlock classifies the outcome itself.
  proxyBlock(nullptr, service, reply, error);
}

// The return value is not read by proxyBlock.
bool BaseModel::updateContentFromDictionary(const platform::Value&, HttpService&) { return true; }

void BaseModel::proxyBlock(const ModelCompleteBlock& block, HttpService& service,
                           const platform::Value* reply, const ServiceError* error) {
  auto self = shared_from_this();
  // With no block only the model's state changes.
  auto finish = [&](const platform::Value& dict, bool succ) {
    if (block) block(self, dict, succ);
  };

  if (error || !reply) {
    // A missing reply without an error counts as code -1, which falls to the network text; -1001
    // gives the time-out text and -1017 the service text.
    ServiceError failure = error ? *error : ServiceError{service_error::kUnknown, "no reply"};
    if (failure.code == service_error::kCannotParseResponse) {
      errorMessage_ = kServiceText;
    } else if (failure.code == service_error::kTimedOut) {
      errorMessage_ = kTimeoutText;
    } else {
      errorMessage_ = kNetworkText;
    }
    finish(failureDictionary(failure), false);
    return;
  }

  errorCode_ = reply::text(*reply, "responseCode");
  auto message = reply::text(*reply, "errMessage").value_or("");
  auto context = appEnveriment() ? appEnveriment()->serviceSecurityContext() : nullptr;
  // Response headers reach the security context only on the message and success branches, never on
  // a transport failure or a non-zero code.
  auto takeHeaders = [&] {
    if (context && service.response()) context->updateByAllResponseHeader(service.response()->headers);
  };

  // A non-empty errMessage makes the reply a failure whatever its responseCode.
  if (!message.empty()) {
    takeHeaders();
    if (errorCode_ == "99") {
      // The application logs out synchronously, before this request's block runs.
      platform::NotificationCenter::defaultCenter().post("loginExpire", self);
    } else if (errorCode_ == "S131" && context) {
      context->setSeedTimeOut();
    }
    errorMessage_ = message;
    finish(platform::Value{{"errDesc", message}, {"errResponse", *reply}}, false);
    return;
  }

  // A non-zero code with no message fails with the generic service text.
  if (errorCode_ && reply::leadingInteger(*errorCode_) != 0) {
    errorMessage_ = kServiceText;
    finish(platform::Value{{"errDesc", kServiceText}, {"errResponse", *reply}}, false);
    return;
  }

  takeHeaders();
  // Only the copy handed to updateContentFromDictionary has an S131 code rewritten to "00"; the
  // block still gets the reply as received.
  platform::Value fixed = *reply;
  if (errorCode_ == "S131") fixed["responseCode"] = "00";
  updateContentFromDictionary(fixed, service);
  finish(*reply, true);
}
