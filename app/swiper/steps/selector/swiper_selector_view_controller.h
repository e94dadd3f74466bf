#pragma once
// The reader choice of the swipe wizard: the readers the edition supports, in an audio-jack
// and a Bluetooth tab when the reader session has a selector model (one plain list otherwise).
// The chosen reader becomes the session's service, replacing (and disconnecting) the one used
// before; a Bluetooth reader goes on to the search, any other to the connecting step.
#include <memory>

#include "app/swiper/wizard/swiper_wizards_step.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform
class VLSwiperContext;
class VLSwiperDevice;

class SwiperSelectorViewController : public platform::ViewController,
                                     public VLSwiperWizardsStep,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
 public:
  static constexpr const char* kSceneId = "swiperSelector";
  static constexpr const char* kSegueToSearch = "toSearchBluetoothCtrl";
  static constexpr const char* kSegueToConnecting = "toConnectingCtrl";
  static constexpr const char* kCellId = "swiperItem";
  static constexpr const char* kListTitle = "请选择刷卡器";
  static constexpr const char* kCloseTitle = "关闭";
  static constexpr const char* kAudioTip = "1.请将手机音量调整至最大，以方便刷卡器的识别连接。\n\n2.连接其他刷卡器将断开现连接的刷卡器";
  static constexpr const char* kBltTip = "1.若需要连接蓝牙刷卡器，请先确保手机蓝牙通信处于打开状态。\n\n2.连接其他刷卡器将断开现连接的刷卡器";
  // The tab buttons carry no caption (it is part of the tab images); find them by these.
  static constexpr const char* kAudioTabId = "audioBtn";
  static constexpr const char* kBltTabId = "bltBtn";

  SwiperSelectorViewController();

  const std::shared_ptr<VLSwiperContext>& swiperContext() const { return swiperContext_; }
  void setSwiperContext(std::shared_ptr<VLSwiperContext> context) { swiperContext_ = std::move(context); }
  std::shared_ptr<platform::ImageView> vTabBarBgImg() const { return vTabBarBgImg_.lock(); }
  std::shared_ptr<platform::Label> vNoteTipLabel() const { return vNoteTipLabel_.lock(); }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

  // VLSwiperWizardsStep: nothing to go on to; a lost reader does not matter here.
  void continueWizards() override {}
  bool isSuportDisconnect() override { return true; }

  void loadView() override;
  void viewDidLoad() override;
  void prepareForSegue(platform::StoryboardSegue& segue, const std::any& sender) override;

  void cancelTouchHandler();
  void audioBtnTouchHandler();
  void bltBtnTouchHandler();

  // Table data source and delegate (the selector model's data when the context has one).
  int numberOfSectionsInTableView(platform::TableView& table) override;
  int numberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 platform::IndexPath indexPath) override;
  std::optional<std::string> titleForHeaderInSection(platform::TableView& table, int section) override;
  std::optional<double> heightForHeaderInSection(platform::TableView& table, int section) override { return 25; }
  void didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath indexPath) override;

 private:
  std::shared_ptr<VLSwiperDevice> deviceAt(platform::IndexPath indexPath) const;
  void showTab(int section, const char* tip, const char* image);

  std::shared_ptr<VLSwiperContext> swiperContext_;
  std::shared_ptr<platform::TableView> tableView_;
  std::weak_ptr<platform::ImageView> vTabBarBgImg_;
  std::weak_ptr<platform::Label> vNoteTipLabel_;
};
