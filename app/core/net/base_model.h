#pragma once
// The base of every server model: one request method per server action, the outcome of the
// last reply in `errorCode` and `errorMessage`, and a hook that takes a successful reply apart.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/net/http_service.h"
#include "app/core/util/reply_text.h"
#include "platform/foundation/value.h"

class ApplicationData;
class BaseModel;

// (model, dictionary, success flag); runs on the main thread once per request.
using ModelCompleteBlock =
    std::function<void(const std::shared_ptr<BaseModel>& model, const platform::Value& dict, bool succ)>;

class BaseModel : public HttpServiceDelegate, public std::enable_shared_from_this<BaseModel> {
 public:
  BaseModel();
  ~BaseModel() override;

  // The application state the model works against; the application's own unless set.
  std::shared_ptr<ApplicationData> appEnveriment();
  void setAppEnveriment(std::shared_ptr<ApplicationData> data) { appEnveriment_ = std::move(data); }

  // Seconds; a stored 0 reads as 60.
  double timeout();
  void setTimeout(double seconds) { timeout_ = seconds; }

  const std::optional<std::string>& errorCode() const { return errorCode_; }
  const std::optional<std::string>& errorMessage() const { return errorMessage_; }

  // The standard request: builds the security headers (running a due key exchange) and posts.
  std::shared_ptr<HttpService> rmAction(const std::string& action,
                                        const std::optional<platform::Value>& arguments,
                                        ModelCompleteBlock completeBlock);
  std::shared_ptr<HttpService> rmAction(const std::string& action,
                                        const std::optional<platform::Value>& arguments,
                                        const HttpHeaderMap& header, ModelCompleteBlock completeBlock);
  // The multipart form with one file part. The model is held weakly: a model that is gone
  // when the reply arrives hears nothing.
  std::shared_ptr<HttpService> rmActionUploadFormData(const std::string& action,
                                                      const platform::Bytes& data,
                                                      const std::string& dataFeildName,
                                                      const std::optional<platform::Value>& arguments,
                                                      ModelCompleteBlock complete,
                                                      UploadProgress processor);

  // The cached service of (host, action), with this model as its delegate and time-out.
  std::shared_ptr<HttpService> serviceWithHost(const std::string& host, const std::string& action);

  // Takes a successful reply apart; the base does nothing.
  virtual bool updateContentFromDictionary(const platform::Value& dict, HttpService& service);
  virtual std::optional<platform::Value> contentToDictionary() { return std::nullopt; }

  // A reply of a request posted without a block gets the same handling.
  void serviceDidResponse(HttpService& service, const platform::Value* reply,
                          const ServiceError* error, bool succ) override;

  // The encrypted form of a field value under the session key; nullopt for an empty value or
  // while no session key exists.
  std::optional<std::string> encryptField(const std::optional<std::string>& plain);
  // The decrypted text of a reply field, or nullopt when absent, empty or undecryptable.
  std::optional<std::string> decryptField(const platform::Value& reply, const std::string& key);

 protected:
  void setErrorMessage(std::optional<std::string> message) { errorMessage_ = std::move(message); }

 private:
  // Classifies one outcome, updates the model and runs the block.
  void proxyBlock(const ModelCompleteBlock& block, HttpService& service,
                  const platform::Value* reply, const ServiceError* error);

  std::shared_ptr<ApplicationData> appEnveriment_;
  double timeout_ = 0;
  std::optional<std::string> errorCode_;
  std::optional<std::string> errorMessage_;
};
