#pragma once
// The Bluetooth search of the swipe wizard: starts the search of the chosen Bluetooth reader
// family, lists the devices found by the names the driver gives them, and hands the first
// device the user picks to the connecting step. The pick is announced on the default
// notification centre (kNtfBLTDeviceDidSelect, the device's name as object) so that the
// screen running the wizard can remember it. Cancelling forgets the reader.
#include <any>
#include <memory>
#include <vector>

#include "app/swiper/swiper_delegates.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class VLSwiperContext;

class VLSwipeSearchResultViewController : public platform::ViewController,
                                          public VLSwiperContextDelegate,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate {
 public:
  static constexpr const char* kSceneId = "BLTFinderController";
  static constexpr const char* kSegueToConnecting = "toConnecting";
  static constexpr const char* kCellId = "bltDeviceItem";
  static constexpr const char* kTitle = "搜索蓝牙设备";
  static constexpr const char* kCancelTitle = "取消";

  VLSwipeSearchResultViewController();
  ~VLSwipeSearchResultViewController() override;

  bool didSelected() const { return didSelected_; }
  const std::shared_ptr<VLSwiperContext>& swiperContext() const { return swiperContext_; }
  void setSwiperContext(std::shared_ptr<VLSwiperContext> context) { swiperContext_ = std::move(context); }
  // The found devices as the driver reported them.
  const std::vector<std::any>& searchResults() const { return searchResults_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

  void loadView() override;
  void viewDidLoad() override;
  void prepareForSegue(platform::StoryboardSegue& segue, const std::any& sender) override;
  void cancelHandler();

  // From the reader session.
  void choiseYourDevice(const std::vector<std::any>& devices) override;
  void swiperDidChangeSearchDevices(const std::shared_ptr<VLBaseSwiper>& swiper, const platform::Value& devices) override;

  int numberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 platform::IndexPath indexPath) override;
  std::optional<std::string> titleForHeaderInSection(platform::TableView& table, int section) override;
  void didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath indexPath) override;

 private:
  std::shared_ptr<VLBaseSwiper> currentDriver() const;

  bool didSelected_ = false;
  std::shared_ptr<VLSwiperContext> swiperContext_;
  std::vector<std::any> searchResults_;
  std::shared_ptr<platform::TableView> tableView_;
};
