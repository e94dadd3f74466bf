#pragma once
// User defaults, persisted as a property list in the sandbox (Library/Preferences).
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform {

class UserDefaults {
 public:
  // The defaults of the app, loaded from the sandbox on first use (and again after the
  // sandbox root changes, dropping changes not yet written). Changes not synchronized are
  // written when the process exits normally, as the platform saves defaults by itself.
  static UserDefaults& standard();

  std::optional<Value> object(const std::string& key) const;
  // The value as text: texts as they are, numbers written out; nullopt for anything else.
  std::optional<std::string> string(const std::string& key) const;
  // Setting null removes the key.
  void set(const std::string& key, Value value);
  void remove(const std::string& key);
  // Writes the defaults to disk now; returns whether the write succeeded.
  bool synchronize();
  // Forgets everything in memory and reads the file again.
  void reload();
  // Writes the defaults when they changed since they were last read or written.
  void saveIfChanged();

  explicit UserDefaults(std::filesystem::path file);

 private:
  bool persistLocked();

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  Value values_;
  bool unsaved_ = false;  // changed since the last load or write
};

}  // namespace platform
