#pragma once
// Sessions the gateway has agreed keys with. Not thread-safe: the gateway's state lock guards it.
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace sim {

struct GatewaySession {
  std::string id;
  std::string udid;
  platform::Bytes key;                        // current session key
  std::optional<platform::Bytes> previousKey; // the key a re-exchange replaced
  std::string merchantAccount;                // logged-in merchant; empty when none
};

class SessionStore {
 public:
  // A new session under a fresh random id.
  GatewaySession& create(const std::string& udid, platform::Bytes key);
  GatewaySession* find(const std::string& id);
  void forgetAll();
  size_t size() const { return sessions_.size(); }

 private:
  std::map<std::string, GatewaySession> sessions_;
};

}  // namespace sim
