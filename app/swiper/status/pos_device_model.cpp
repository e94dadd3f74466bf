/*
 * Holds the validation state of one reader serial. Setting the serial or calling resetValidateInfo
 * clears the place that was sent, the answer time and the status, and bumps the generation
 * counter. flushToValidateSatuts records a new status together with the current time. isValide
 * weighs that status and time against the expiry interval, and canBeBinding weighs the status
 * against the account. deviceModelWithCsn reuses a model kept in the application's context
 * attributes before it makes a new one. The destructor drops the location observations if they are
 * still registered.
 */
#include "app/swiper/status/pos_device_model.h"

#include <any>
#include <map>

#include "app/core/app/application_data.h"
#include "app/core/app/golable_attribute.h"
#include "app/core/models/account_model.h"
#include "platform/foundation/clock.h"

namespace {

// The key used when the serial is empty or absent, so every lookup without a serial shares this
// one slot.
constexpr const char* kModelKey = "VLPOSDeviceModel";

// Folds "" into nullopt, so an empty serial and no serial give the same lookup key and the same
// stored csn.
std::optional<std::string> nonEmpty(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

}  // namespace

std::shared_ptr<VLPOSDeviceModel> VLPOSDeviceModel::deviceModelWithCsn(const std::optional<std::string>& csn) {
  const auto serial = nonEmpty(csn);
  if (auto data = GolableAttribute::applicationData()) {
    const std::any kept = data->applicationContextAttributeForKey(serial.value_or(kModelKey));
    // A pointer any_cast yields null when the attribute is missing or holds another type, so a
    // mismatched entry falls through to a new model instead of throwing.
    if (const auto* model = std::any_cast<std::shared_ptr<VLPOSDeviceModel>>(&kept); model && *model) {
      // The serial itself, never the class name a model without one is kept under.
      (*model)->setCsn(serial);
      return *model;
    }
  }
  // The new model is only returned; nothing here stores it among the context attributes.
  auto model = std::make_shared<VLPOSDeviceModel>(serial);
  model->setAccountModel(GolableAttribute::accountModel());
  return model;
}

VLPOSDeviceModel::VLPOSDeviceModel() = default;

VLPOSDeviceModel::VLPOSDeviceModel(std::optional<std::string> csn) { setCsn(std::move(csn)); }

VLPOSDeviceModel::~VLPOSDeviceModel() {
  // The observation blocks hold the model weakly, so removing them here keeps blocks that can no
  // longer reach anything from staying registered in the center.
  if (observingLocation_) {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObservation(locationObservation_);
    center.removeObservation(failureObservation_);
  }
}

void VLPOSDeviceModel::setCsn(std::optional<std::string> csn) {
  csn = nonEmpty(csn);
  if (csn != csn_) csn_ = std::move(csn);
  resetValidateInfo();
}

bool VLPOSDeviceModel::isValide() const {
  if (status_ != VLPOSDeviceStatusUsable || !validateTime_) return false;
  // Example: with the default 7200 s, an answer given 7199 s ago is valid and one given 7200 s ago
  // is not.
  const auto elapsed = platform::Clock::now() - *validateTime_;
  // An answer dated after now (the clock was set back) is not trusted for two more hours.
  return elapsed >= platform::Clock::duration::zero() &&
         elapsed < platform::seconds(validateExpireTimeInterval_);
}

bool VLPOSDeviceModel::canBeBinding() const {
  // An account whose accountStatus is 1 blocks binding, and so does a missing account, even for an
  // unbound reader.
  return status_ == VLPOSDeviceStatusUnbound && accountModel_ && accountModel_->accountStatus != 1;
}

std::optional<std::string> VLPOSDeviceModel::statusDescription(int64_t status) {
  static const std::map<int64_t, std::string> descriptions = {
      {VLPOSDeviceStatusUnknown, "刷卡器状态未知"},
      {VLPOSDeviceStatusUnbound, "刷卡器未绑定"},
      {VLPOSDeviceStatusBoundToOtherUser, "刷卡器已绑定到其他用户"},
      {VLPOSDeviceStatusBoundToOtherChannel, "刷卡器已绑定到其他渠道"},
      {VLPOSDeviceStatusLost, "刷卡器已挂失"},
      {VLPOSDeviceStatusCancelled, "刷卡器已注销"},
  };
  // Status 0 (usable) has no entry, so it yields nullopt, like any code outside the table.
  auto it = descriptions.find(status);
  if (it == descriptions.end()) return std::nullopt;
  return it->second;
}

void VLPOSDeviceModel::resetValidateInfo() {
  latLngString_.reset();
  address_.reset();
  validateTime_.reset();
  status_ = VLPOSDeviceStatusUnknown;
  // In-flight status and binding completions compare the generation they captured with this
  // counter, so their answers stop changing the model after any reset.
  ++generation_;
}

void VLPOSDeviceModel::flushToValidateSatuts(int64_t status) {
  status_ = status;
  // isValide needs both this status and this time; the expiry is counted from the moment of
  // recording, not from when the request was sent.
  validateTime_ = platform::Clock::now();
}
