#pragma once
// The application's configuration and process-wide state: gateway, channel codes, version,
// device id, the security context of the server protocol, user defaults, in-memory context
// attributes and the last known location.
#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/app/location_info.h"
#include "platform/foundation/value.h"

class HttpServiceSecurityContext;

class ApplicationData : public std::enable_shared_from_this<ApplicationData> {
 public:
  ApplicationData();
  ~ApplicationData();

  // Each is filled with its built-in value on the first read while empty.
  const std::string& serviceGateway();
  const std::string& oemChannelCode();
  const std::string& channelCode();
  const std::string& platform() const;
  const std::string& swipeConfigChannelId();
  const std::string& applicationVersion();
  const std::string& udid();

  std::shared_ptr<HttpServiceSecurityContext> serviceSecurityContext();

  long dgTrade() const { return dgTrade_; }
  void setDgTrade(long value) { dgTrade_ = value; }

  // Developer settings: replaces the five values at once, unchecked.
  void setApplicationGateway(std::string gateway, std::string oem, std::string channel,
                             std::string swipe, std::string version);

  // A missing value only removes the key; a present one is stored and written at once.
  void setUserDefaultsObj(const std::optional<platform::Value>& value, const std::string& key);
  std::optional<std::string> userDefaultsObjForKey(const std::string& key) const;
  void removeDefaultObjForKey(const std::string& key);

  // In-memory context attributes; never written to disk.
  void setApplicationContextAttribute(std::any value, const std::string& key);
  std::any applicationContextAttributeForKey(const std::string& key) const;
  void removeApplicationContextAttributeForKey(const std::string& key);
  void removeApplicationContextAttribute();

  // The MAC address text of the device's network interface, or nullopt.
  std::optional<std::string> getMacAddress() const;

  // The last known place; read from the user default "location" on first use.
  std::shared_ptr<const VLLocationInfo> location();
  // Stores the place (or clears it) and persists it at once; observers of "location" hear of it.
  void setLocation(std::shared_ptr<const VLLocationInfo> location);
  void clearLocationInfo() { setLocation(nullptr); }

 private:
  std::string serviceGateway_, oemChannelCode_, channelCode_, swipeConfigChannelId_,
      applicationVersion_, udid_;
  std::shared_ptr<HttpServiceSecurityContext> securityContext_;
  long dgTrade_ = 0;
  std::map<std::string, std::any> appContext_;
  std::shared_ptr<const VLLocationInfo> location_;
  bool locationLoaded_ = false;
};

// Name of the notification posted whenever `location` changes (object: the ApplicationData).
inline constexpr const char* kApplicationDataLocationDidChange = "ApplicationDataLocationDidChange";
