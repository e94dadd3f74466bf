// The validation road (place, then "tvkGetSwiperStatus.do"), the binding and the cancel.
#include "app/core/app/application_data.h"
#include "app/core/models/account_model.h"
#include "app/core/util/log_manager.h"
#include "app/swiper/status/pos_device_model.h"
#include "platform/foundation/dispatch_queue.h"

namespace {

constexpr double kLocationTimeout = 30;
constexpr const char* kMissingAccountText = "请求参数不完整，请重新登录后再试";
constexpr const char* kMissingCsnText = "未获取到刷卡器序列号，请重新连接刷卡器";

// The failure a place that vanished while the validation waited for it (a logout clears it)
// is reported as: the location service's own, so that a new attempt is offered.
platform::Error placeLostError() {
  return platform::Error{kVLLocationErrorDomain, 1, platform::Value{{"message", "locationError"}}};
}

std::optional<std::string> nonEmpty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// The reply's "status" as a number: a text with a leading integer, or an integer. Anything
// else is no status at all, which must never read as 0 (usable).
std::optional<int64_t> statusNumber(const platform::Value& dict) {
  if (!dict.is_object()) return std::nullopt;
  auto it = dict.find("status");
  if (it == dict.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (!it->is_string()) return std::nullopt;
  const std::string text = it->get<std::string>();
  size_t start = text.find_first_not_of(" \t\n\r");
  if (start == std::string::npos) return std::nullopt;
  if (text[start] == '+' || text[start] == '-') ++start;
  if (start >= text.size() || text[start] < '0' || text[start] > '9') return std::nullopt;
  return reply::leadingInteger(text);
}

}  // namespace

void VLPOSDeviceModel::rmValidateDeviceCallBack(ModelCompleteBlock complete) {
  auto self = std::static_pointer_cast<VLPOSDeviceModel>(shared_from_this());
  if (isValide()) {
    if (complete) complete(self, platform::Value(), true);
    return;
  }
  resetValidateInfo();
  waitingComplete_ = std::move(complete);
  addLocationServiceKVO();
  // A search already running is not restarted: its outcome answers this validation too. With
  // location services off the failure arrives before this call returns.
  if (auto data = appEnveriment()) {
    data->startUpdateLocationWithTimeOut(kLocationTimeout);
  } else {
    failWaitingValidation(placeLostError());
  }
}

void VLPOSDeviceModel::locationDidChange(const platform::Notification& notification) {
  const auto* sender = std::any_cast<std::shared_ptr<ApplicationData>>(&notification.object);
  auto data = appEnveriment();
  if (!sender || !data || *sender != data || !waitingComplete_) return;
  if (!data->location()) {
    // The place was cleared, not found: no request goes out with an empty position.
    failWaitingValidation(placeLostError());
    return;
  }
  removeLocationServiceKVO();
  ModelCompleteBlock complete = std::move(*waitingComplete_);
  waitingComplete_.reset();
  rmValifyReqeustCallBack(std::move(complete));
}

void VLPOSDeviceModel::handleLocationServiceErrNotification(const platform::Notification& notification) {
  const auto* error = std::any_cast<platform::Error>(&notification.object);
  VLLog("-- the error:%s", error ? error->description().c_str() : "(null)");
  removeLocationServiceKVO();
  if (waitingComplete_) failWaitingValidation(error ? *error : placeLostError());
}

void VLPOSDeviceModel::failWaitingValidation(const platform::Error& error) {
  removeLocationServiceKVO();
  if (!waitingComplete_) return;
  ModelCompleteBlock complete = std::move(*waitingComplete_);
  waitingComplete_.reset();
  setErrorMessage(messageByLocationServiceError(error));
  if (complete) complete(shared_from_this(), platform::Value{{"err", error.toValue()}}, false);
}

void VLPOSDeviceModel::rmValifyReqeustCallBack(ModelCompleteBlock complete) {
  auto data = appEnveriment();
  auto location = data ? data->location() : nullptr;
  if (!location) {
    waitingComplete_ = std::move(complete);
    failWaitingValidation(placeLostError());
    return;
  }
  latLngString_ = location->latLngString();
  address_ = formatAddressFromLocationInfo(location.get());

  auto account = encryptField(accountModel_ ? nonEmpty(accountModel_->accountName) : std::nullopt);
  auto csn = encryptField(csn_);
  if (!account) return failUnsent(kMissingAccountText, std::move(complete));
  if (!csn) return failUnsent(kMissingCsnText, std::move(complete));

  platform::Value arguments{{"account", *account},
                            {"csn", *csn},
                            {"address", *address_},
                            {"location", *latLngString_},
                            {"channel", data->channelCode()}};
  const uint64_t generation = generation_;
  auto self = std::static_pointer_cast<VLPOSDeviceModel>(shared_from_this());
  statusService_ = rmAction("tvkGetSwiperStatus.do", arguments,
                            [self, generation, complete = std::move(complete)](
                                const std::shared_ptr<BaseModel>& model, const platform::Value& dict, bool succ) {
                              self->statusDidAnswer(generation, dict, succ);
                              if (complete) complete(model, dict, succ);
                            });
}

void VLPOSDeviceModel::statusDidAnswer(uint64_t generation, const platform::Value& dict, bool succ) {
  if (generation != generation_) return;  // reset, cancelled or another reader since it was sent
  statusService_.reset();
  if (!succ) return;  // the transport's text is in errorMessage; the status stays unknown

  const std::string message = reply::text(dict, "message").value_or("");
  int64_t status = VLPOSDeviceStatusUnknown;
  if (!message.empty()) status = statusNumber(dict).value_or(VLPOSDeviceStatusUnknown);

  std::optional<std::string> errorText;
  if (status != VLPOSDeviceStatusUsable && !message.empty()) {
    errorText = message;
  } else {
    errorText = statusDescription(status);
  }
  flushToValidateSatuts(status);
  if (errorText && !errorText->empty()) setErrorMessage(errorText);
}

void VLPOSDeviceModel::rmBindingCsnToAccountCallBack(ModelCompleteBlock complete) {
  auto data = appEnveriment();
  auto phone = encryptField(accountModel_ ? nonEmpty(accountModel_->mobile) : std::nullopt);
  auto account = encryptField(accountModel_ ? nonEmpty(accountModel_->accountName) : std::nullopt);
  auto csn = encryptField(csn_);
  if (!data || !phone || !account) return failUnsent(kMissingAccountText, std::move(complete));
  if (!csn) return failUnsent(kMissingCsnText, std::move(complete));

  platform::Value arguments{
      {"channel", data->channelCode()}, {"phone", *phone}, {"csn", *csn}, {"account", *account}};
  const uint64_t generation = generation_;
  auto self = std::static_pointer_cast<VLPOSDeviceModel>(shared_from_this());
  rmAction("tvkBindSwiper.do", arguments,
           [self, generation, complete = std::move(complete)](const std::shared_ptr<BaseModel>& model,
                                                              const platform::Value& dict, bool succ) {
             // The reply's content is not examined: an answer without error means bound.
             if (succ && generation == self->generation_) self->flushToValidateSatuts(VLPOSDeviceStatusUsable);
             if (complete) complete(model, dict, succ);
           });
}

void VLPOSDeviceModel::failUnsent(const std::string& text, ModelCompleteBlock complete) {
  setErrorMessage(text);
  auto self = shared_from_this();
  platform::onMain([self, text, complete = std::move(complete)] {
    if (complete) complete(self, platform::Value{{"errDesc", text}}, false);
  });
}

void VLPOSDeviceModel::cancelValidateDevice() {
  // Only a search this model waits for is stopped: ending another screen's search would leave
  // it waiting without a time-out.
  if (observingLocation_) {
    if (auto data = appEnveriment()) data->cancelUpdateLocation();
  }
  if (auto service = statusService_.lock()) service->canncel();
  statusService_.reset();
  removeLocationServiceKVO();
  // The caller gave up on it: it is never called, so nothing it holds needs to stay alive.
  waitingComplete_.reset();
  resetValidateInfo();
}
