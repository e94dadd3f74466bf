/*
 * Fills the reader choice table from the edition setting. initContentDataWithContext must run
 * first: it reads the default tab, keeps the context weakly and builds the audio and Bluetooth
 * device lists. The table callbacks then serve those lists according to currentSection_, where 0
 * shows audio readers, 1 shows Bluetooth readers and any other value shows the combined list.
 */
#include "app/swiper/swiper_selector_model.h"

#include "app/swiper/swiper_context.h"

void SwiperSelectorModelImp::initContentDataWithContext(const std::shared_ptr<VLSwiperContext>& context,
                                                        const platform::Value& oemSetting) {
  std::string defaultList;
  if (oemSetting.is_object()) {
    auto it = oemSetting.find("defualt");
    if (it != oemSetting.end() && it->is_string()) defaultList = it->get<std::string>();
  }
  // A missing or empty "defualt" entry turns off the tab layout and returns before the lists are
  // built, so numberOfRowsInSection then reports 0 rows.
  isTabLayout_ = !defaultList.empty();
  swipeCtx_ = context;
  if (!isTabLayout_) return;
  defaultIsAudio_ = defaultList == "Audio";
  // Any default other than "Audio", such as "BlueTooth", starts on section 1.
  if (!defaultIsAudio_) currentSection_ = 1;
  audioDevices_ = deviceEntityForSection("Audio", oemSetting);
  bltDevices_ = deviceEntityForSection("BlueTooth", oemSetting);
}

std::vector<std::shared_ptr<VLSwiperDevice>> SwiperSelectorModelImp::deviceEntityForSection(
    const std::string& key, const platform::Value& oemConfig) const {
  if (!oemConfig.is_object()) return {};
  platform::Value config;
  if (auto ctx = swipeCtx_.lock()) config = ctx->config();
  return VLSwiperDevice::devicesWithIds(oemConfig.value(key, platform::Value()), config);
}

const std::vector<std::shared_ptr<VLSwiperDevice>>& SwiperSelectorModelImp::didSuportSwiper() {
  // Built once and kept, so later setAudioDevices or setBltDevices calls do not change the
  // combined list.
  if (!allDevices_) {
    allDevices_.emplace(audioDevices_);
    allDevices_->insert(allDevices_->end(), bltDevices_.begin(), bltDevices_.end());
  }
  return *allDevices_;
}

std::vector<std::shared_ptr<VLSwiperDevice>> SwiperSelectorModelImp::currentList() {
  switch (currentSection_) {
    case 0: return audioDevices_;
    case 1: return bltDevices_;
    default: return didSuportSwiper();
  }
}

std::shared_ptr<VLSwiperDevice> SwiperSelectorModelImp::deviceForIndexPath(const SwiperIndexPath& indexPath) {
  auto list = currentList();
  // A row outside the current list, including a negative one, gives null, which leaves a cell
  // carrying only the reuse identifier.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(list.size())) return nullptr;
  return list[indexPath.row];
}

int64_t SwiperSelectorModelImp::numberOfRowsInSection(int64_t) const {
  if (!isTabLayout_) return 0;
  switch (currentSection_) {
    case 0: return static_cast<int64_t>(audioDevices_.size());
    case 1: return static_cast<int64_t>(bltDevices_.size());
    default: return static_cast<int64_t>(audioDevices_.size() + bltDevices_.size());
  }
}

SwiperCellContent SwiperSelectorModelImp::cellForRowAtIndexPath(const SwiperIndexPath& indexPath) {
  SwiperCellContent cell;
  cell.reuseIdentifier = swiperCellReuseId_;
  if (auto device = deviceForIndexPath(indexPath)) {
    cell.text = device->displayName();
    cell.imageName = device->icon();
  }
  return cell;
}
