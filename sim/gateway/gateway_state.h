#pragma once
// Everything the gateway remembers between requests. One lock (held by the gateway while a
// request is handled) guards all of it.
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/value.h"
#include "sim/gateway/gateway_types.h"
#include "sim/gateway/merchant.h"
#include "sim/gateway/session_store.h"

namespace sim {

// How the gateway knows a reader serial (CSN); the values are the reader statuses it answers.
// Bound to another merchant than the one asking answers 2.
enum class SwiperState { bound = 0, unbound = 1, otherChannel = 3, lost = 4, cancelled = 5 };

struct SwiperRecord {
  SwiperState state = SwiperState::unbound;
  std::string merchant;                // bound: the account it is bound to
  std::optional<std::string> message;  // replaces the usual "message" of status replies; "" sends none
};

struct GatewayState {
  std::map<std::string, Merchant> merchants;      // by account
  std::map<std::string, platform::Value> banners; // showTab to list of banner records
  VersionInfo version;
  std::string verificationCode = "123456";        // what every SMS code request "sends"
  // The terminal user id goes out from a device's first reply on, because the app's login
  // screen will not log in before it has one; tests of that wait can withhold it.
  bool terminalIdBeforeLogin = true;
  std::map<std::string, std::string> terminalIds; // device id to terminal id
  std::string baseUrl;
  SessionStore sessions;
  // Reader serials the gateway has heard of; any other serial is not bound.
  std::map<std::string, SwiperRecord> swipers;

  GatewayState();

  // The merchant whose account or phone is this text.
  Merchant* findMerchant(const std::string& accountOrPhone);
  Merchant* merchantOf(const GatewaySession& session);
  // "<terminal id>,<suffix>" for the device, made on first use (T0001234, T0001235, ...).
  std::string terminalUserIdFor(const std::string& udid);
  // Where a merchant's photo is served.
  std::string photoUrl(const Merchant& merchant, size_t kind) const;
};

}  // namespace sim
