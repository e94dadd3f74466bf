#pragma once
// Keychain items, persisted in the sandbox with owner-only permissions so that they outlive
// the app's other data only as far as the sandbox does.
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

enum class KeychainStatus { success, duplicateItem, itemNotFound, ioError };

// An item: attributes by name ("class", "description", "generic", "account", "label",
// "accessGroup", "applicationTag", "keyType" ...) and its secret value.
struct KeychainItem {
  Value attributes = Value::object();
  Bytes data;
};

class Keychain {
 public:
  static Keychain& shared();

  // Adds an item; duplicateItem when one with the same class and the same identifying
  // attributes exists.
  KeychainStatus add(const KeychainItem& item);
  // Items whose attributes include every attribute of `query` (texts compared without case).
  std::vector<KeychainItem> find(const Value& query) const;
  KeychainStatus update(const Value& query, const Value& attributes,
                        const std::optional<Bytes>& data);
  KeychainStatus remove(const Value& query);
};

}  // namespace platform
