/*
 * Loads reader configuration from a bundle property list and keeps the one reader service in use.
 * VLSwiperDevice turns a device definition into a display name, an icon and a driver name, and
 * makes the driver through VLSwiperRegistry. VLSwiperContext holds the supported devices, the
 * selected device and its service, weak delegate references, the white and black name lists, the
 * result-message mapping and the service observers. The creator functions fill the shared context
 * from the file named by process-wide settings. useServiceByConfigration disconnects any previous
 * service before making a new one, and observers hear every change of service.
 */
#include "app/swiper/swiper_context.h"

#include <algorithm>

#include "app/core/util/log_manager.h"
#include "app/core/util/reply_text.h"
#include "app/swiper/base_swiper.h"
#include "app/swiper/swiper_delegates.h"
#include "app/swiper/swiper_registry.h"
#include "app/swiper/swiper_selector_model.h"
#include "app/swiper/swiper_service.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/property_list.h"

namespace {

// Compares control blocks, so it also matches expired weak pointers that lock() can no longer tell
// apart.
bool sameOwner(const std::weak_ptr<VLSwiperContextDelegate>& a, const std::weak_ptr<VLSwiperContextDelegate>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// Lowers only the bytes A to Z, leaving UTF-8 text such as Chinese unchanged, with no dependence
// on the locale.
std::string asciiLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

struct CreatorSettings {
  std::mutex mutex;
  std::string fileName = "SwiperConfig";
  std::string extension = "plist";
  std::string channelId;
};

// Allocated once and never freed, so the settings stay usable even during static destruction.
CreatorSettings& creatorSettings() {
  static auto* settings = new CreatorSettings;
  return *settings;
}

// For "plist", the bundle's own property-list loader is used by name. Any other extension is first
// resolved to a path, and a resource that is missing gives nullopt.
std::optional<platform::Value> readBundleList(const std::string& name, const std::string& extension) {
  if (extension == "plist") return platform::Bundle::main().propertyList(name);
  auto path = platform::Bundle::main().pathForResource(name, extension);
  if (!path) return std::nullopt;
  return platform::readPropertyList(*path);
}

}  // namespace

// --- VLSwiperDevice -----------------------------------------------------------------------

VLSwiperDevice::VLSwiperDevice(const platform::Value& definition, const std::string& deviceId) {
  // Fields that are missing or not text become empty strings.
  displayName_ = reply::text(definition, "description").value_or("");
  icon_ = reply::text(definition, "icon").value_or("");
  driver_ = reply::text(definition, "swiper").value_or("");
  // A definition with its own deviceId keeps that id and ignores the one it was listed under.
  // Otherwise the listed id is written into a copy of the definition. Example: id "a" with
  // definition {"swiper":"X"} gives deviceId "a" and originDefineDic_
  // {"swiper":"X","deviceId":"a"}.
  if (definition.is_object() && definition.contains("deviceId")) {
    deviceId_ = reply::text(definition, "deviceId").value_or("");
    originDefineDic_ = definition;
  } else {
    deviceId_ = deviceId;
    if (definition.is_object()) {
      originDefineDic_ = definition;
      originDefineDic_["deviceId"] = deviceId;
    }
  }
}

std::vector<std::shared_ptr<VLSwiperDevice>> VLSwiperDevice::devicesWithIds(const platform::Value& ids,
                                                                          const platform::Value& definitions) {
  std::vector<std::shared_ptr<VLSwiperDevice>> devices;
  if (!ids.is_array()) return devices;
  for (const auto& id : ids) {
    // Ids that are not strings are skipped. An id with no entry in definitions still yields a
    // device, with an empty name and an empty driver name.
    if (!id.is_string()) continue;
    auto deviceId = id.get<std::string>();
    platform::Value definition;
    if (definitions.is_object()) {
      if (auto it = definitions.find(deviceId); it != definitions.end()) definition = *it;
    }
    devices.push_back(std::make_shared<VLSwiperDevice>(definition, deviceId));
  }
  return devices;
}

platform::Value VLSwiperDevice::swiperDefineForKey(const std::string& key) const {
  if (!originDefineDic_.is_object()) return nullptr;
  auto it = originDefineDic_.find(key);
  return it == originDefineDic_.end() ? platform::Value() : *it;
}

std::shared_ptr<VLBaseSwiper> VLSwiperDevice::instanceSwiperDriver() const {
  // Each call makes a new driver from the whole definition; a null result is logged and then
  // returned.
  auto driver = VLSwiperRegistry::create(driver_, originDefineDic_);
  if (!driver) VLLog("no reader driver named \"%s\" for device %s", driver_.c_str(), deviceId_.c_str());
  return driver;
}

// --- VLSwiperContext ----------------------------------------------------------------------

VLSwiperContext::VLSwiperContext() = default;
VLSwiperContext::~VLSwiperContext() = default;

std::shared_ptr<VLSwiperContext> VLSwiperContext::sharedInstance() {
  // Lives for the process and is never destroyed, so no reader thread is joined at exit.
  static auto* shared = new std::shared_ptr<VLSwiperContext>(std::make_shared<VLSwiperContext>());
  return *shared;
}

// Unlike sharedInstance, each call gives a separate context with no configuration.
std::shared_ptr<VLSwiperContext> VLSwiperContext::create() { return std::make_shared<VLSwiperContext>(); }

void VLSwiperContext::addDelegate(const std::shared_ptr<VLSwiperContextDelegate>& delegate) {
  // Null delegates and delegates already present are ignored, so joining twice still leaves one
  // entry.
  if (!delegate || containDelegate(delegate)) return;
  weakRefDelegates_.push_back(delegate);
}

bool VLSwiperContext::containDelegate(const std::shared_ptr<VLSwiperContextDelegate>& delegate) const {
  if (!delegate) return false;
  return std::any_of(weakRefDelegates_.begin(), weakRefDelegates_.end(),
                     [&](const auto& entry) { return entry.lock() == delegate; });
}

void VLSwiperContext::removeDelegate(const std::shared_ptr<VLSwiperContextDelegate>& delegate) {
  if (!delegate) return;
  std::erase_if(weakRefDelegates_, [&](const auto& entry) { return entry.lock() == delegate; });
}

// Calls block on a snapshot of strong references, so block may add or remove delegates, and a
// delegate released during the loop is still called this round. Each call prunes at most one
// expired entry, the last one found. Example: [A, dead1, B, dead2] calls A and B and leaves [A,
// dead1, B].
void VLSwiperContext::enumerateDelgateUsingBlock(const std::function<void(VLSwiperContextDelegate&)>& block) {
  std::vector<std::shared_ptr<VLSwiperContextDelegate>> live;
  std::optional<std::weak_ptr<VLSwiperContextDelegate>> lastEmpty;
  for (const auto& entry : weakRefDelegates_) {
    if (auto delegate = entry.lock()) {
      live.push_back(std::move(delegate));
    } else {
      lastEmpty = entry;
    }
  }
  for (const auto& delegate : live) {
    if (block) block(*delegate);
  }
  if (lastEmpty) {
    auto it = std::find_if(weakRefDelegates_.rbegin(), weakRefDelegates_.rend(),
                           [&](const auto& entry) { return sameOwner(entry, *lastEmpty); });
    // std::next(it).base() turns the reverse iterator into the forward iterator of the same
    // element.
    if (it != weakRefDelegates_.rend()) weakRefDelegates_.erase(std::next(it).base());
  }
}

// Setting one list clears the other, so at most one of the two lists is in force at a time.
void VLSwiperContext::setMultiAppWhiteNameList(std::set<std::string> list) {
  whiteList_ = std::move(list);
  blackList_.clear();
}

void VLSwiperContext::setMultiAppBlackNameList(std::set<std::string> list) {
  blackList_ = std::move(list);
  whiteList_.clear();
}

// The bundle list "swipermessage" is loaded under the mutex on first use; a list that is missing
// or not an object becomes an empty object. A copy is returned, so callers read it outside the
// lock.
platform::Value VLSwiperContext::swiperResultMessageMapping() {
  std::lock_guard lock(mappingMutex_);
  if (!mapping_) {
    auto list = platform::Bundle::main().propertyList("swipermessage");
    mapping_ = list && list->is_object() ? *list : platform::Value::object();
  }
  return *mapping_;
}

void VLSwiperContext::setSwiperResultMessageMapping(platform::Value mapping) {
  std::lock_guard lock(mappingMutex_);
  mapping_ = std::move(mapping);
}

void VLSwiperContext::swiperResultMsgMatch(const VLSwiperResultRef& result) {
  if (!result) return;
  // Results with these four codes keep their own message.
  switch (result->code()) {
    case VLSwiperResultLowBattery:
    case VLSwiperResultCanceled:
    case VLSwiperResultInsertICCard:
    case VLSwiperResultEMVFailed:
      return;
    default:
      break;
  }
  // Read without the analytics report of message(): matching is not showing the text.
  std::string text = result->hasStoredMessage() ? result->message()
                                                : VLSwiperResult::textForCode(result->code()).value_or("操作失败");
  text = asciiLower(std::move(text));
  auto mapping = swiperResultMessageMapping();
  if (!mapping.is_object()) return;
  // The first key, in the mapping's iteration order, that occurs in the lowered text and has a
  // string value replaces the message. Keys are not lowered, so a key containing A to Z never
  // matches. Example: {"timeout":"T"} and the message "Read TIMEOUT" give "read timeout", so the
  // message becomes "T".
  for (auto it = mapping.begin(); it != mapping.end(); ++it) {
    if (it.key().empty() || text.find(it.key()) == std::string::npos || !it->is_string()) continue;
    result->setMessage(it->get<std::string>());
    return;
  }
}

VLSwiperContext::ObservationId VLSwiperContext::observeUsingService(
    std::function<void(const std::shared_ptr<VLSwiperService>&)> observer) {
  auto id = nextObservation_++;
  // Ids come from an increasing counter, so each observation can later be removed on its own.
  serviceObservers_.emplace_back(id, std::move(observer));
  return id;
}

void VLSwiperContext::removeUsingServiceObservation(ObservationId id) {
  std::erase_if(serviceObservers_, [id](const auto& entry) { return entry.first == id; });
}

void VLSwiperContext::setUsingService(std::shared_ptr<VLSwiperService> service) {
  usingService_ = std::move(service);
  // Observers run on a copy, so an observer may remove itself during the call; one removed this
  // way still receives this notification.
  auto observers = serviceObservers_;
  for (auto& [id, observer] : observers) observer(usingService_);
}

std::shared_ptr<VLSwiperService> VLSwiperContext::useServiceByConfigration(const std::shared_ptr<VLSwiperDevice>& device) {
  // The old service is disconnected first, even when the new device then yields no driver.
  if (usingService_) usingService_->disConnectSwiper();
  auto driver = device ? device->instanceSwiperDriver() : nullptr;
  if (!driver) {
    // A definition naming no existing driver selects nothing: there is nothing to connect.
    selectedDevice_ = nullptr;
    // Observers hear the change to null only when there was a service before.
    if (usingService_) setUsingService(nullptr);
    return nullptr;
  }
  // The context must be owned by a shared_ptr, as sharedInstance and create provide; the driver
  // keeps only a weak reference back to it.
  driver->setContext(weak_from_this());
  selectedDevice_ = device;
  setUsingService(VLSwiperService::create(driver, shared_from_this()));
  return usingService_;
}

std::shared_ptr<VLSwiperService> VLSwiperContext::useServiceBySwiperId(const std::string& deviceId) {
  // While a service is in use, another device id gives null instead of switching, and the selected
  // id gives the existing service without reconnecting.
  if (usingService_) {
    return selectedDevice_ && selectedDevice_->deviceId() == deviceId ? usingService_ : nullptr;
  }
  // The first device with that id is used; an id that is not known gives null.
  for (const auto& device : supportDevices_) {
    if (device && device->deviceId() == deviceId) return useServiceByConfigration(device);
  }
  return nullptr;
}

void VLSwiperContext::destroyService() {
  if (usingService_) usingService_->disConnectSwiper();
  // Observers are told about null even when there was no service, unlike in the failure path of
  // useServiceByConfigration.
  setUsingService(nullptr);
  selectedDevice_ = nullptr;
}

// --- VLSwiperContext(creator) -------------------------------------------------------------

std::shared_ptr<VLSwiperContext> VLSwiperContext::contextWithDefaultServiceConfig() {
  return contextWithDefaultServiceConfigWithSwiperPresentModel(nullptr);
}

std::shared_ptr<VLSwiperContext> VLSwiperContext::contextWithDefaultServiceConfigWithSwiperPresentModel(
    std::shared_ptr<SwiperSelectorModel> model) {
  // Always configures the shared instance, so every call reads the file again into the same
  // context.
  auto context = sharedInstance();
  configure(context, std::move(model));
  return context;
}

void VLSwiperContext::configure(const std::shared_ptr<VLSwiperContext>& context,
                                std::shared_ptr<SwiperSelectorModel> model) {
  // A file that is missing or unreadable becomes an empty value, so the devices and the OEM
  // section stay empty.
  auto root = readBundleList(defaultConfigFileName(), defaultConfigExtension()).value_or(platform::Value());
  auto channelId = defaultConfigChannelId();
  platform::Value devices;
  platform::Value oemDefine;
  if (root.is_object()) {
    if (auto it = root.find("devices"); it != root.end()) devices = *it;
    if (auto it = root.find(channelId); it != root.end()) oemDefine = *it;
  }
  context->setConfig(devices);
  // With a model, the model picks the supported devices from the OEM section. Without one, the
  // section's "devices" ids select entries of "devices". Example:
  // {"devices":{"a":{},"b":{}},"ch":{"devices":["b"]}} with channel "ch" gives device b only.
  if (model) {
    context->setSwiperSelectorModel(model);
    model->initContentDataWithContext(context, oemDefine);
    context->setSupportDevices(model->didSuportSwiper());
  } else {
    context->setSupportDevices(swiperListForOemChanel(channelId, oemDefine, devices));
  }
}

std::vector<std::shared_ptr<VLSwiperDevice>> VLSwiperContext::swiperListForOemChanel(
    const std::string& channelId, const platform::Value& oemDefine, const platform::Value& deviceDefines) {
  // A channel with no object section supports no devices.
  if (!oemDefine.is_object()) return {};
  return VLSwiperDevice::devicesWithIds(oemDefine.value("devices", platform::Value()), deviceDefines);
}

// Process-wide and guarded by the mutex; a change takes effect at the next configure.
void VLSwiperContext::setDefaultConfigFileName(std::string name, std::string extension) {
  auto& s = creatorSettings();
  std::lock_guard lock(s.mutex);
  s.fileName = std::move(name);
  s.extension = std::move(extension);
}

void VLSwiperContext::setDefaultConfigChannelId(std::string channelId) {
  auto& s = creatorSettings();
  std::lock_guard lock(s.mutex);
  s.channelId = std::move(channelId);
}

std::string VLSwiperContext::defaultConfigFileName() {
  auto& s = creatorSettings();
  std::lock_guard lock(s.mutex);
  return s.fileName;
}

std::string VLSwiperContext::defaultConfigExtension() {
  auto& s = creatorSettings();
  std::lock_guard lock(s.mutex);
  return s.extension;
}

std::string VLSwiperContext::defaultConfigChannelId() {
  auto& s = creatorSettings();
  std::lock_guard lock(s.mutex);
  return s.channelId;
}
