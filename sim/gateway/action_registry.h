#pragma once
// The gateway's actions by name. Each action says which fields it needs, which of them come
// DES-encrypted, whether a merchant must be logged in, and how it answers.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace sim {

class ActionContext;

struct ActionSpec {
  std::vector<std::string> requiredFields;   // absent or empty: "96"
  std::vector<std::string> encryptedFields;  // decrypted under the session key when present
  bool needsLogin = false;                   // without a merchant: "99"
  std::function<platform::Value(ActionContext&)> handle;  // the reply data
};

class ActionRegistry {
 public:
  // Adds or replaces an action.
  void add(std::string action, ActionSpec spec);
  const ActionSpec* find(const std::string& action) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, ActionSpec> actions_;
};

// The actions every gateway answers (account, merchant, banners, version, notices).
void registerBuiltinActions(ActionRegistry& registry);

}  // namespace sim
