/*
 * Lazily fills the configuration strings from built-in values, derives the device id and security
 * context, wraps the standard user defaults, and keeps an in-memory attribute map and the
 * persisted last location. Each reader fills an empty field once and returns it by reference, so
 * setApplicationGateway can overwrite it later. setLocation writes the location back and announces
 * it.
 */
#include "app/core/app/application_data.h"

#include "app/core/app/deployment.h"
#include "app/core/app/udid_tools.h"
#include "app/core/security/security_context.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"

namespace {

constexpr const char* kLocationDefault = "location";

// Returns the field itself, so the reference lives as long as the object; a field later set to
// empty is filled again on the next read.
const std::string& filled(std::string& field, const std::string& builtIn) {
  if (field.empty()) field = builtIn;
  return field;
}

}  // namespace

ApplicationData::ApplicationData() = default;
ApplicationData::~ApplicationData() {
  if (locationServiceSearchTimer_) locationServiceSearchTimer_->cancel();
}

const std::string& ApplicationData::serviceGateway() {
  return filled(serviceGateway_, Deployment::current().gatewayAddress);
}

const std::string& ApplicationData::oemChannelCode() { return filled(oemChannelCode_, "PQM"); }

const std::string& ApplicationData::channelCode() { return filled(channelCode_, "DWTVK"); }

const std::string& ApplicationData::platform() const {
  static const std::string kPlatform = "IPHONE";
  return kPlatform;
}

const std::string& ApplicationData::swipeConfigChannelId() {
  return filled(swipeConfigChannelId_, "DWTVKALL");
}

// When the bundle lacks the version key the field stays empty, so the lookup is repeated on every
// read.
const std::string& ApplicationData::applicationVersion() {
  if (applicationVersion_.empty()) {
    applicationVersion_ =
        platform::Bundle::main().infoString("CFBundleShortVersionString").value_or("");
  }
  return applicationVersion_;
}

const std::string& ApplicationData::udid() {
  // The keychain tool may create and store a new id on the first launch.
  if (udid_.empty()) udid_ = VLUDIDTools::UDID();
  return udid_;
}

std::shared_ptr<HttpServiceSecurityContext> ApplicationData::serviceSecurityContext() {
  // Built from udid() on first use, so the context and the cached id agree.
  if (!securityContext_) securityContext_ = std::make_shared<HttpServiceSecurityContext>(udid());
  return securityContext_;
}

// Empty arguments are accepted: an emptied field falls back to its built-in value on the next
// read, and an empty version makes applicationVersion read the bundle again.
void ApplicationData::setApplicationGateway(std::string gateway, std::string oem,
                                            std::string channel, std::string swipe,
                                            std::string version) {
  serviceGateway_ = std::move(gateway);
  oemChannelCode_ = std::move(oem);
  channelCode_ = std::move(channel);
  swipeConfigChannelId_ = std::move(swipe);
  applicationVersion_ = std::move(version);
}

void ApplicationData::setUserDefaultsObj(const std::optional<platform::Value>& value,
                                         const std::string& key) {
  auto& defaults = platform::UserDefaults::standard();
  // Removing first means a missing or null value leaves no stale entry; synchronize runs only
  // after a store.
  defaults.remove(key);
  if (value && !value->is_null()) {
    defaults.set(key, *value);
    defaults.synchronize();
  }
}

std::optional<std::string> ApplicationData::userDefaultsObjForKey(const std::string& key) const {
  return platform::UserDefaults::standard().string(key);
}

void ApplicationData::removeDefaultObjForKey(const std::string& key) {
  auto& defaults = platform::UserDefaults::standard();
  defaults.remove(key);
  defaults.synchronize();
}

void ApplicationData::setApplicationContextAttribute(std::any value, const std::string& key) {
  // An empty std::any is ignored rather than stored, so it can't clear a key;
  // removeApplicationContextAttributeForKey does that.
  if (!value.has_value()) return;
  appContext_[key] = std::move(value);
}

std::any ApplicationData::applicationContextAttributeForKey(const std::string& key) const {
  auto it = appContext_.find(key);
  return it == appContext_.end() ? std::any{} : it->second;
}

void ApplicationData::removeApplicationContextAttributeForKey(const std::string& key) {
  appContext_.erase(key);
}

void ApplicationData::removeApplicationContextAttribute() { appContext_.clear(); }

std::optional<std::string> ApplicationData::getMacAddress() const {
  return platform::Device::macAddress();
}

std::shared_ptr<const VLLocationInfo> ApplicationData::location() {
  // The stored archive is read at most once: a missing or unreadable entry leaves location_ null
  // without a retry, and setLocation also marks it loaded so the disk never replaces a newer
  // value.
  if (!location_ && !locationLoaded_) {
    locationLoaded_ = true;
    if (auto stored = platform::UserDefaults::standard().object(kLocationDefault)) {
      if (auto info = VLLocationInfo::unarchive(*stored)) {
        location_ = std::make_shared<const VLLocationInfo>(std::move(*info));
      }
    }
  }
  return location_;
}

void ApplicationData::setLocation(std::shared_ptr<const VLLocationInfo> location) {
  location_ = std::move(location);
  locationLoaded_ = true;
  auto& defaults = platform::UserDefaults::standard();
  // Storing null removes the default, so location() on a later launch starts empty.
  if (location_) {
    defaults.set(kLocationDefault, location_->archive());
  } else {
    defaults.remove(kLocationDefault);
  }
  defaults.synchronize();
  // Posted after the write; the object is null when this instance isn't owned by a shared_ptr.
  platform::NotificationCenter::defaultCenter().post(kApplicationDataLocationDidChange,
                                                     weak_from_this().lock());
}
