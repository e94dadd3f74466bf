#pragma once
// The reader session (app/swiper/swiper_context.h): the edition's reader models from the bundle's
// "SwiperConfig", the selected model and its connection service (which owns the driver), the
// card-application lists of the current business, the "swipermessage" mapping of result texts
// and the weak list of delegates that follow connection events and readings.
//
// Used from the main thread; swiperResultMsgMatch may be called from any thread.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/swiper/swiper_result.h"
#include "platform/foundation/value.h"

class VLBaseSwiper;
class VLSwiperService;
class VLSwiperContextDelegate;
class SwiperSelectorModel;

// One reader model of the configuration.
class VLSwiperDevice {
 public:
  // initWithDictionary:deviceId:. A definition without "deviceId" takes `deviceId`, and the
  // driver's definition (originDefineDic) gets "deviceId" added.
  VLSwiperDevice(const platform::Value& definition, const std::string& deviceId);
  // A device for every id (text) of the array `ids`, with its definition from `definitions`
  // (an object keyed by id; none when absent). Anything else in `ids` is skipped.
  static std::vector<std::shared_ptr<VLSwiperDevice>> devicesWithIds(const platform::Value& ids,
                                                                     const platform::Value& definitions);

  const std::string& deviceId() const { return deviceId_; }
  const std::string& displayName() const { return displayName_; }
  void setDisplayName(std::string name) { displayName_ = std::move(name); }
  const std::string& icon() const { return icon_; }
  // Class name of the driver ("swiper"); empty when the definition names none.
  const std::string& driver() const { return driver_; }
  const platform::Value& originDefineDic() const { return originDefineDic_; }
  void setOriginDefineDic(platform::Value define) { originDefineDic_ = std::move(define); }

  // originDefineDic[key], null when absent.
  platform::Value swiperDefineForKey(const std::string& key) const;
  // A new driver of the class `driver` names; null when no such class is registered.
  std::shared_ptr<VLBaseSwiper> instanceSwiperDriver() const;

 private:
  std::string deviceId_;
  std::string displayName_;
  std::string icon_;
  std::string driver_;
  platform::Value originDefineDic_;
};

class VLSwiperContext : public std::enable_shared_from_this<VLSwiperContext> {
 public:
  static std::shared_ptr<VLSwiperContext> sharedInstance();
  // A context of its own (tests, developer screens); the app uses sharedInstance().
  static std::shared_ptr<VLSwiperContext> create();

  // --- delegates --------------------------------------------------------------------------
  void addDelegate(const std::shared_ptr<VLSwiperContextDelegate>& delegate);
  bool containDelegate(const std::shared_ptr<VLSwiperContextDelegate>& delegate) const;
  void removeDelegate(const std::shared_ptr<VLSwiperContextDelegate>& delegate);
  // Calls `block` on the caller's thread, in list order, for every live delegate; afterwards
  // removes one empty entry (the last one met). The delegates are collected before the first
  // call, so a delegate may add or remove delegates from inside the block.
  void enumerateDelgateUsingBlock(const std::function<void(VLSwiperContextDelegate&)>& block);

  // --- configuration ----------------------------------------------------------------------
  const std::vector<std::shared_ptr<VLSwiperDevice>>& supportDevices() const { return supportDevices_; }
  void setSupportDevices(std::vector<std::shared_ptr<VLSwiperDevice>> devices) { supportDevices_ = std::move(devices); }
  // The configuration's "devices" dictionary.
  const platform::Value& config() const { return config_; }
  void setConfig(platform::Value config) { config_ = std::move(config); }
  const std::shared_ptr<SwiperSelectorModel>& swiperSelectorModel() const { return selectorModel_; }
  void setSwiperSelectorModel(std::shared_ptr<SwiperSelectorModel> model) { selectorModel_ = std::move(model); }

  // --- card-application lists (at most one is set) ----------------------------------------
  const std::set<std::string>& multiAppWhiteNameList() const { return whiteList_; }
  const std::set<std::string>& multiAppBlackNameList() const { return blackList_; }
  void setMultiAppWhiteNameList(std::set<std::string> list);
  void setMultiAppBlackNameList(std::set<std::string> list);

  // --- message mapping --------------------------------------------------------------------
  // The "swipermessage" mapping, read from the bundle on first use.
  platform::Value swiperResultMessageMapping();
  void setSwiperResultMessageMapping(platform::Value mapping);
  // May replace the result's message with the mapped text (codes 6, 7, 12, 14 are kept).
  void swiperResultMsgMatch(const VLSwiperResultRef& result);

  // --- reader selection -------------------------------------------------------------------
  const std::shared_ptr<VLSwiperDevice>& selectedDevice() const { return selectedDevice_; }
  const std::shared_ptr<VLSwiperService>& usingService() const { return usingService_; }
  // Observers of "usingService": called after every change.
  using ObservationId = uint64_t;
  ObservationId observeUsingService(std::function<void(const std::shared_ptr<VLSwiperService>&)> observer);
  void removeUsingServiceObservation(ObservationId id);

  // Selects a reader: the old service is disconnected first, then the driver and a new
  // service are created. Nothing connects yet.
  std::shared_ptr<VLSwiperService> useServiceByConfigration(const std::shared_ptr<VLSwiperDevice>& device);
  std::shared_ptr<VLSwiperService> useServiceBySwiperId(const std::string& deviceId);
  void destroyService();

  // --- VLSwiperContext(creator) -----------------------------------------------------------
  static std::shared_ptr<VLSwiperContext> contextWithDefaultServiceConfig();
  static std::shared_ptr<VLSwiperContext> contextWithDefaultServiceConfigWithSwiperPresentModel(
      std::shared_ptr<SwiperSelectorModel> model);
  // Configures `context` as contextWithDefaultServiceConfigWithSwiperPresentModel does the
  // shared one.
  static void configure(const std::shared_ptr<VLSwiperContext>& context, std::shared_ptr<SwiperSelectorModel> model);
  static std::vector<std::shared_ptr<VLSwiperDevice>> swiperListForOemChanel(
      const std::string& channelId, const platform::Value& oemDefine, const platform::Value& deviceDefines);
  static void setDefaultConfigFileName(std::string name, std::string extension);
  static void setDefaultConfigChannelId(std::string channelId);
  static std::string defaultConfigFileName();
  static std::string defaultConfigExtension();
  static std::string defaultConfigChannelId();

  VLSwiperContext();
  ~VLSwiperContext();

 private:
  void setUsingService(std::shared_ptr<VLSwiperService> service);

  std::vector<std::weak_ptr<VLSwiperContextDelegate>> weakRefDelegates_;
  std::vector<std::shared_ptr<VLSwiperDevice>> supportDevices_;
  std::shared_ptr<VLSwiperDevice> selectedDevice_;
  std::shared_ptr<VLSwiperService> usingService_;
  platform::Value config_;
  std::set<std::string> whiteList_;
  std::set<std::string> blackList_;
  std::shared_ptr<SwiperSelectorModel> selectorModel_;
  std::mutex mappingMutex_;
  std::optional<platform::Value> mapping_;
  std::vector<std::pair<ObservationId, std::function<void(const std::shared_ptr<VLSwiperService>&)>>> serviceObservers_;
  ObservationId nextObservation_ = 1;
};
