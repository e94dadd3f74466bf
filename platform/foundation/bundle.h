#pragma once
// The app bundle: the files of resources/ (or $VELMORA_RESOURCES), Info.plist values.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform {

class Bundle {
 public:
  static Bundle& main();

  std::filesystem::path resourceRoot() const;
  void setResourceRoot(const std::filesystem::path& root);

  // The path of resource `name`.`type` (just `name` when `type` is empty), when it exists.
  std::optional<std::filesystem::path> pathForResource(const std::string& name,
                                                       const std::string& type) const;
  std::optional<Bytes> dataForResource(const std::string& name, const std::string& type) const;
  // A property-list resource ("SwiperConfig", "modulecfg" ...), read on every call.
  std::optional<Value> propertyList(const std::string& name) const;
  // A value of Info.plist ("CFBundleShortVersionString", "CFBundleDisplayName" ...).
  std::optional<std::string> infoString(const std::string& key) const;

 private:
  mutable std::mutex mutex_;
  std::filesystem::path root_;
};

}  // namespace platform
