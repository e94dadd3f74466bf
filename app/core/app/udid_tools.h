#pragma once
// The device id, kept in the keychain so that it outlives the application's own data.
#include <optional>
#include <string>

class VLUDIDTools {
 public:
  // The stored id; when there is none, a new one ("0" + upper-case UUID without dashes) is
  // stored and returned. A failed store still returns the new id for this process.
  static std::string UDID();
  static std::optional<std::string> getUDIDFromKeyChain();
  static bool settUDIDToKeyChain(const std::string& udid);
  static bool updateUDIDInKeyChain(const std::string& udid);
  static bool removeUDIDFromKeyChain();
  // The MAC text, or the text of the step that failed.
  static std::string getMacAddress();
};
