#pragma once
// The application's configuration and process-wide state: gateway, channel codes, version,
// device id, the security context of the server protocol, user defaults, in-memory context
// attributes, the last known location and the location search that renews it.
//
// One instance lives in a std::shared_ptr for the whole process; the location manager, the
// geocoder and the search timer hold it weakly. Main thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/app/location_info.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/value.h"
#include "platform/location/location_manager.h"

class HttpServiceSecurityContext;
namespace platform {
class Geocoder;
}

class ApplicationData : public std::enable_shared_from_this<ApplicationData>,
                        public platform::LocationManagerDelegate {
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
  // The logout forgets the place.
  void clearLocationInfo() { setLocation(nullptr); }

  // ---- Location search: one at a time, with a time-out. A fix is reverse-geocoded and stored
  // through setLocation; every failure is posted as kLocationSearchFaild with a
  // platform::Error as the notification's object. The start methods answer only whether they
  // started a search.
  bool startUpdateLocationWithTimeOut(double seconds);
  bool startUpdateLocation();
  // Ends the search without a report; the pending geocoding of an earlier fix still lands.
  void cancelUpdateLocation();
  void locationSearchTimeoutHandler();
  bool locationSearching() const { return locationSearching_; }
  double locationSearchTimeout() const { return locationSearchTimeout_; }
  // Created on first use.
  std::shared_ptr<platform::LocationManager> locationManager();
  std::shared_ptr<platform::Geocoder> geocoder();

  void locationManagerDidChangeAuthorizationStatus(platform::LocationManager& manager,
                                                   platform::CLAuthorizationStatus status) override;
  void locationManagerDidFailWithError(platform::LocationManager& manager,
                                       const platform::Error& error) override;
  void locationManagerDidUpdateLocations(platform::LocationManager& manager,
                                         const std::vector<platform::Location>& locations) override;

  // ---- Fingerprint login: switched off, these are hooks only.
  using LocalAuthenticationCompletion = std::function<void(bool success)>;
  bool isSupportTouchId() const { return false; }
  bool touchIdLoginEableOnAcount(const std::string& account) const { return isSupportTouchId(); }
  void setTouchIdLoginAcount(const std::string& account, const std::string& password) {}
  void removeTouchIdLoginAccount(const std::string& account) {}
  // Never calls `complete`.
  void localAuthenticationLoginAccount(const std::string& account,
                                       const LocalAuthenticationCompletion& complete) {}
  // The user default "touchIdConfig"; decided and stored on first use on systems above 8.
  std::optional<std::string> getTouchIdConfig();

 private:
  void geocodeFix(const platform::Location& location);

  std::string serviceGateway_, oemChannelCode_, channelCode_, swipeConfigChannelId_,
      applicationVersion_, udid_;
  std::shared_ptr<HttpServiceSecurityContext> securityContext_;
  long dgTrade_ = 0;
  std::map<std::string, std::any> appContext_;
  std::shared_ptr<const VLLocationInfo> location_;
  bool locationLoaded_ = false;

  bool locationSearching_ = false;
  double locationSearchTimeout_ = 0;
  std::shared_ptr<platform::LocationManager> locationManager_;
  std::shared_ptr<platform::Geocoder> geocoder_;
  platform::CancellableRef locationServiceSearchTimer_;
  // Numbers the geocoding requests, so that the answer of a superseded one is ignored.
  uint64_t geocodeRequest_ = 0;
};

// Name of the notification posted whenever `location` changes (object: the ApplicationData).
inline constexpr const char* kApplicationDataLocationDidChange = "ApplicationDataLocationDidChange";

// Posted when a location search fails; the object is the platform::Error.
inline constexpr const char* kLocationSearchFaild = "kLocationSearchFaild";
// The domain of the search's own errors (services off, time-out, an update without a place);
// the location manager's failures keep the platform's domain.
inline constexpr const char* kVLLocationErrorDomain = "velmora.tarvik.locationErr";
