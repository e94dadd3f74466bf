#pragma once
// The reader list (app/swiper/swiper_selector_model.h): the edition's audio-jack and Bluetooth
// readers, the context's supported devices, and the data of the reader choice table.
// The table is described as plain data (SwiperCellContent) so that the reader choice screen
// can fill whatever cell its view layer offers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class VLSwiperContext;
class VLSwiperDevice;

struct SwiperIndexPath {
  int64_t section = 0;
  int64_t row = 0;
};

// What one row of the reader list shows.
struct SwiperCellContent {
  std::string reuseIdentifier;
  std::string text;          // the device's displayName
  double fontSize = 14;      // system font
  double red = 119.0 / 255, green = 119.0 / 255, blue = 119.0 / 255, alpha = 1.0;
  std::string imageName;     // the device's icon
};

class SwiperSelectorModel {
 public:
  virtual ~SwiperSelectorModel() = default;
  virtual void initContentDataWithContext(const std::shared_ptr<VLSwiperContext>& context,
                                          const platform::Value& oemSetting) = 0;
  virtual const std::vector<std::shared_ptr<VLSwiperDevice>>& didSuportSwiper() = 0;
  virtual std::shared_ptr<VLSwiperDevice> deviceForIndexPath(const SwiperIndexPath& indexPath) = 0;
  virtual const std::string& swiperCellReuseId() const = 0;
  virtual void setSwiperCellReuseId(std::string reuseId) = 0;
  virtual int32_t currentSection() const = 0;
  virtual void setCurrentSection(int32_t section) = 0;

  // The table's data source.
  virtual int64_t numberOfSectionsInTableView() const = 0;
  virtual int64_t numberOfRowsInSection(int64_t section) const = 0;
  virtual SwiperCellContent cellForRowAtIndexPath(const SwiperIndexPath& indexPath) = 0;
  virtual std::optional<std::string> titleForHeaderInSection(int64_t section) const { return std::nullopt; }
};

class SwiperSelectorModelImp : public SwiperSelectorModel {
 public:
  SwiperSelectorModelImp() = default;
  explicit SwiperSelectorModelImp(std::string cellReuseId) : swiperCellReuseId_(std::move(cellReuseId)) {}

  void initContentDataWithContext(const std::shared_ptr<VLSwiperContext>& context,
                                  const platform::Value& oemSetting) override;
  std::vector<std::shared_ptr<VLSwiperDevice>> deviceEntityForSection(const std::string& key,
                                                                      const platform::Value& oemConfig) const;
  // audioDevices then bltDevices, made on the first call and kept.
  const std::vector<std::shared_ptr<VLSwiperDevice>>& didSuportSwiper() override;
  std::shared_ptr<VLSwiperDevice> deviceForIndexPath(const SwiperIndexPath& indexPath) override;
  const std::string& swiperCellReuseId() const override { return swiperCellReuseId_; }
  void setSwiperCellReuseId(std::string reuseId) override { swiperCellReuseId_ = std::move(reuseId); }
  int32_t currentSection() const override { return currentSection_; }
  void setCurrentSection(int32_t section) override { currentSection_ = section; }

  int64_t numberOfSectionsInTableView() const override { return 1; }
  int64_t numberOfRowsInSection(int64_t section) const override;
  SwiperCellContent cellForRowAtIndexPath(const SwiperIndexPath& indexPath) override;

  bool defaultIsAudio() const { return defaultIsAudio_; }
  void setDefaultIsAudio(bool audio) { defaultIsAudio_ = audio; }
  bool isTabLayout() const { return isTabLayout_; }
  std::shared_ptr<VLSwiperContext> swipeCtx() const { return swipeCtx_.lock(); }
  const std::vector<std::shared_ptr<VLSwiperDevice>>& audioDevices() const { return audioDevices_; }
  void setAudioDevices(std::vector<std::shared_ptr<VLSwiperDevice>> devices) { audioDevices_ = std::move(devices); }
  const std::vector<std::shared_ptr<VLSwiperDevice>>& bltDevices() const { return bltDevices_; }
  void setBltDevices(std::vector<std::shared_ptr<VLSwiperDevice>> devices) { bltDevices_ = std::move(devices); }

 private:
  // The list the current section shows (0 audio, 1 Bluetooth, otherwise both).
  std::vector<std::shared_ptr<VLSwiperDevice>> currentList();

  bool defaultIsAudio_ = false;
  bool isTabLayout_ = false;
  int32_t currentSection_ = 0;
  std::string swiperCellReuseId_;
  std::weak_ptr<VLSwiperContext> swipeCtx_;
  std::vector<std::shared_ptr<VLSwiperDevice>> audioDevices_;
  std::vector<std::shared_ptr<VLSwiperDevice>> bltDevices_;
  std::optional<std::vector<std::shared_ptr<VLSwiperDevice>>> allDevices_;
};
