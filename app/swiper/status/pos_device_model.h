#pragma once
// The status of a reader serial (CSN) with the gateway, and its binding to the merchant.
//
// Before a reader may serve a payment its serial is validated: the model locates the phone,
// asks "tvkGetSwiperStatus.do" with the position, and keeps the answer; status 0 stays valid
// for validateExpireTimeInterval (two hours). An unbound reader can be bound with
// "tvkBindSwiper.do". Payments later send the model's csn, latLngString and address.
//
//   auto model = VLPOSDeviceModel::deviceModelWithCsn(csn);
//   model->rmValidateDeviceCallBack([](auto& m, auto& dict, bool succ) { ... });
//   // succ: the gateway answered; decide by isValide(), status() and canBeBinding().
//
// Main thread only. The model observes the location service while it waits for a place, and
// hears nothing once released.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/core/net/base_model.h"
#include "platform/foundation/error.h"
#include "platform/foundation/notification_center.h"

class VLAccountModel;
class VLLocationInfo;

// The reader statuses the gateway answers.
enum VLPOSDeviceStatus : int64_t {
  VLPOSDeviceStatusUnknown = -1,  // never answered, reset, or an answer without a message
  VLPOSDeviceStatusUsable = 0,    // bound to this merchant
  VLPOSDeviceStatusUnbound = 1,
  VLPOSDeviceStatusBoundToOtherUser = 2,
  VLPOSDeviceStatusBoundToOtherChannel = 3,
  VLPOSDeviceStatusLost = 4,
  VLPOSDeviceStatusCancelled = 5,
};

// User defaults of the last reader that passed the wizard.
inline constexpr const char* kLastSwiperIdKey = "kSwiperId";
inline constexpr const char* kLastSwiperDeviceNameKey = "subDeviceName";
inline constexpr const char* kLastSwiperCsnKey = "swiperInfo";  // the analytics' "csn"
inline constexpr const char* kLastSwiperTypeKey = "swiperType";

class VLPOSDeviceModel : public BaseModel {
 public:
  using time_point = std::chrono::system_clock::time_point;

  // A new model for the reader with the current account, unless a model is kept among the
  // application's context attributes under the serial (or "VLPOSDeviceModel" without one).
  static std::shared_ptr<VLPOSDeviceModel> deviceModelWithCsn(const std::optional<std::string>& csn);

  VLPOSDeviceModel();
  explicit VLPOSDeviceModel(std::optional<std::string> csn);  // initWithCSN:
  ~VLPOSDeviceModel() override;

  int64_t status() const { return status_; }
  const std::optional<std::string>& csn() const { return csn_; }
  // Resets the validation, even for the serial already held.
  void setCsn(std::optional<std::string> csn);
  const std::shared_ptr<VLAccountModel>& accountModel() const { return accountModel_; }
  void setAccountModel(std::shared_ptr<VLAccountModel> account) { accountModel_ = std::move(account); }
  // What the last status request sent.
  const std::optional<std::string>& latLngString() const { return latLngString_; }
  const std::optional<std::string>& address() const { return address_; }
  const std::optional<time_point>& validateTime() const { return validateTime_; }
  double validateExpireTimeInterval() const { return validateExpireTimeInterval_; }
  void setValidateExpireTimeInterval(double seconds) { validateExpireTimeInterval_ = seconds; }

  // Status 0, answered less than validateExpireTimeInterval ago.
  bool isValide() const;
  // Not bound, and the merchant's information is complete.
  bool canBeBinding() const;

  // The fixed text of a status; nullopt for 0 and for statuses the gateway does not use.
  static std::optional<std::string> statusDescription(int64_t status);

  void resetValidateInfo();
  void flushToValidateSatuts(int64_t status);

  // Locates the phone, then asks the gateway. Already valid: `complete` runs at once with
  // (model, null, true). A completion still waiting for the place is dropped uncalled.
  void rmValidateDeviceCallBack(ModelCompleteBlock complete);
  void rmBindingCsnToAccountCallBack(ModelCompleteBlock complete);
  // Stops the search and the status request; the request's completion then reports a failure.
  // A completion still waiting for the place is never called.
  void cancelValidateDevice();

  // The user text of a location failure; nullopt for errors of other domains.
  static std::optional<std::string> messageByLocationServiceError(const platform::Error& error);
  // Whether the failure is the location service's own (time-out, services off, no place), for
  // which a new attempt is worth offering. The Value form reads the "err" of a completion.
  static bool locationErrorSupportRetry(const platform::Error& error);
  static bool locationErrorSupportRetry(const platform::Value& error);
  // "state|city|subLocality|address" when all four are known, otherwise "".
  static std::string formatAddressFromLocationInfo(const VLLocationInfo* location);

  void addLocationServiceKVO();
  void removeLocationServiceKVO();
  void handleLocationServiceErrNotification(const platform::Notification& notification);

  // The last reader that passed the wizard. Empty values leave their key as it was.
  static void saveLastConnectedSwiepr(const std::optional<std::string>& deviceId,
                                      const std::optional<std::string>& deviceName,
                                      const std::optional<std::string>& deviceMediaType,
                                      const std::optional<std::string>& csn);
  static void removeLastConnectedSwiper();

  // Test aid: makes the model valid with a fixed place unless it already is.
  void putTestData();

 private:
  void locationDidChange(const platform::Notification& notification);
  void rmValifyReqeustCallBack(ModelCompleteBlock complete);
  void statusDidAnswer(uint64_t generation, const platform::Value& dict, bool succ);
  void failWaitingValidation(const platform::Error& error);
  // Completes on the main queue without sending: a field the request needs has no value.
  void failUnsent(const std::string& text, ModelCompleteBlock complete);

  int64_t status_ = VLPOSDeviceStatusUnknown;
  std::optional<std::string> csn_;
  std::shared_ptr<VLAccountModel> accountModel_;
  std::optional<std::string> latLngString_;
  std::optional<std::string> address_;
  std::optional<time_point> validateTime_;
  double validateExpireTimeInterval_ = 7200;

  // The validation that waits for the phone's place (at most one); the block itself may be
  // empty, the validation still runs.
  std::optional<ModelCompleteBlock> waitingComplete_;
  bool observingLocation_ = false;
  platform::NotificationCenter::ObservationId locationObservation_ = 0;
  platform::NotificationCenter::ObservationId failureObservation_ = 0;
  std::weak_ptr<HttpService> statusService_;
  // Bumped by every reset: an answer to a request sent before it no longer speaks for this
  // model's reader and is passed on without changing the model.
  uint64_t generation_ = 0;
};
