#pragma once
// What an action handler sees: the request's fields (decrypted where the action declares
// them encrypted), its session and merchant, the gateway's state, and reply helpers.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"
#include "sim/gateway/gateway_state.h"
#include "sim/gateway/http_exchange.h"

namespace sim {

class ActionContext {
 public:
  ActionContext(const IncomingRequest& request, std::map<std::string, std::string> fields,
                GatewaySession& session, GatewayState& state);

  const std::string& action() const { return request_.action; }
  // The field's text (plain for encrypted fields), nullopt when absent.
  std::optional<std::string> field(std::string_view name) const;
  std::string fieldOr(std::string_view name, std::string fallback = {}) const;
  const UploadedFile* file(std::string_view name) const;
  std::optional<std::string> header(std::string_view name) const;

  GatewaySession& session() { return session_; }
  GatewayState& state() { return state_; }
  // The merchant logged in on this session, or nullptr.
  Merchant* merchant();
  void logIn(const Merchant& merchant);
  void logOut();

  // {"responseCode": "00"} followed by the given fields.
  platform::Value success(platform::Value fields = platform::Value::object()) const;
  // {"responseCode": code, "errMessage": message}.
  platform::Value failure(std::string code, std::string message) const;
  // A text for a reply field the app decrypts, under the session's current key.
  std::string encrypt(std::string_view text) const;

 private:
  const IncomingRequest& request_;
  std::map<std::string, std::string> fields_;
  GatewaySession& session_;
  GatewayState& state_;
};

}  // namespace sim
