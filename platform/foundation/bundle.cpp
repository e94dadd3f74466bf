/*
 * Finds resource files under a root folder held by one process-wide Bundle, and reads them as
 * bytes or property lists. The root comes from VELMORA_RESOURCES when that is set and non-empty,
 * otherwise from the compiled-in default, and setResourceRoot can swap it later under the mutex.
 * Each lookup builds its path from the current root and checks that a regular file is there. It
 * then hands the path to the file or property-list reader, so nothing read is cached.
 */
#include "platform/foundation/bundle.h"

#include <cstdlib>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/property_list.h"

#ifndef VELMORA_DEFAULT_RESOURCES
#define VELMORA_DEFAULT_RESOURCES "resources"
#endif

namespace platform {

Bundle& Bundle::main() {
  static auto* instance = [] {
    auto* bundle = new Bundle;
    const char* fromEnvironment = std::getenv("VELMORA_RESOURCES");
    bundle->root_ =
        fromEnvironment && *fromEnvironment ? fromEnvironment : VELMORA_DEFAULT_RESOURCES;
    return bundle;
  }();
  return *instance;
}

std::filesystem::path Bundle::resourceRoot() const {
  std::lock_guard lock(mutex_);
  return root_;
}

void Bundle::setResourceRoot(const std::filesystem::path& root) {
  std::lock_guard lock(mutex_);
  root_ = root;
}

std::optional<std::filesystem::path> Bundle::pathForResource(const std::string& name,
                                                             const std::string& type) const {
  if (name.empty()) return std::nullopt;
  // E.g. name "Info" with type "plist" gives <root>/Info.plist, and an empty type uses the name as
  // it stands.
  auto path = resourceRoot() / (type.empty() ? name : name + "." + type);
  std::error_code error;
  // The error_code overload makes a missing or unreachable path answer false instead of throwing.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  return path;
}

std::optional<Bytes> Bundle::dataForResource(const std::string& name,
                                             const std::string& type) const {
  auto path = pathForResource(name, type);
  if (!path) return std::nullopt;
  return readFileBytes(*path);
}

std::optional<Value> Bundle::propertyList(const std::string& name) const {
  auto path = pathForResource(name, "plist");
  if (!path) return std::nullopt;
  return readPropertyList(*path);
}

std::optional<std::string> Bundle::infoString(const std::string& key) const {
  auto info = propertyList("Info");
  // A missing Info.plist, a root that is not a dictionary and a value that is not text all give
  // nullopt.
  if (!info || !info->is_object()) return std::nullopt;
  auto it = info->find(key);
  if (it == info->end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace platform
