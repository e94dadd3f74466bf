// The module lists of the bundle: the defines ("dynamicmodules"), kept once read, and the page
// lists from "modulecfg", which is read for a list and dropped again once the list is made.
#include <optional>

#include "app/core/modules/dynamic_module_connector.h"
#include "app/core/util/log_manager.h"
#include "app/core/util/reply_text.h"
#include "platform/foundation/bundle.h"

namespace {

struct ModuleState {
  std::optional<platform::Value> defines;
  std::optional<platform::Value> config;
  std::optional<platform::Value> homeList;
  std::optional<platform::Value> microServiceList;
};

ModuleState& state() {
  static ModuleState s;
  return s;
}

// A resource that is missing or is not a dictionary counts as missing.
std::optional<platform::Value> loadDictionary(const char* name) {
  auto list = platform::Bundle::main().propertyList(name);
  if (!list || !list->is_object()) return std::nullopt;
  return list;
}

const platform::Value& loadedConfig() {
  auto& s = state();
  if (!s.config) s.config = loadDictionary("modulecfg");
  static const platform::Value kEmpty = platform::Value::object();
  return s.config ? *s.config : kEmpty;
}

std::string withoutPOS(std::string code) {
  for (auto at = code.find("POS"); at != std::string::npos; at = code.find("POS", at)) code.erase(at, 3);
  return code;
}

// The page list: the edition and channel entry, else the edition entry without "POS", and when
// that gives no entries, the page's default.
platform::Value pageList(std::optional<platform::Value>& kept, const std::string& prefix, const std::string& oemId,
                         const std::string& channel) {
  if (!kept) {
    const std::string editionAndChannel = prefix + "@" + oemId + "@" + channel;
    const std::string edition = prefix + "@" + withoutPOS(oemId);
    platform::Value list = DynamicModuleConnector::modulesFrom(editionAndChannel, edition);
    if (list.empty()) list = DynamicModuleConnector::modulesFrom(editionAndChannel, prefix + "-default");
    kept = std::move(list);
  }
  state().config.reset();
  return *kept;
}

}  // namespace

platform::Value DynamicModuleConnector::defaultDefines() {
  auto& s = state();
  if (!s.defines) s.defines = loadDictionary("dynamicmodules");
  return s.defines ? *s.defines : platform::Value::object();
}

platform::Value DynamicModuleConnector::modulesFrom(const std::string& listKey, const std::string& fallbackKey) {
  const platform::Value& config = loadedConfig();
  auto ids = config.find(listKey);
  if (ids == config.end()) ids = config.find(fallbackKey);
  platform::Value modules = platform::Value::array();
  if (ids == config.end() || !ids->is_array()) return modules;

  static const platform::Value kNoPool = platform::Value::object();
  auto poolAt = config.find("pool");
  const platform::Value& pool = poolAt != config.end() && poolAt->is_object() ? *poolAt : kNoPool;
  for (const auto& id : *ids) {
    if (!id.is_string()) continue;
    const std::string itemId = id.get<std::string>();
    auto item = pool.find(itemId);
    const auto title = item != pool.end() ? reply::text(*item, "title") : std::nullopt;
    const auto icon = item != pool.end() ? reply::text(*item, "iconUrl") : std::nullopt;
    // A tile without title and icon would show nothing to tap: such an id is left off the page.
    if (!title || !icon) {
      VLLog("module %s has no title or icon in the pool; left off the page", itemId.c_str());
      continue;
    }
    modules.push_back({{"itemId", itemId}, {"title", *title}, {"iconUrl", *icon}});
  }
  return modules;
}

platform::Value DynamicModuleConnector::modulesOnIndexWithOemId(const std::string& oemId, const std::string& channel) {
  return pageList(state().homeList, "idx", oemId, channel);
}

platform::Value DynamicModuleConnector::modulesOnMicroServiceWithOemId(const std::string& oemId,
                                                                       const std::string& channel) {
  return pageList(state().microServiceList, "ms", oemId, channel);
}

void DynamicModuleConnector::resetModuleRegistry() { state() = ModuleState{}; }
