#pragma once
// The connecting step of the swipe wizard. An audio-jack reader is connected through the
// reader service (with a picture of the reader going into the jack while it is missing); a
// Bluetooth reader through the device chosen in the search, or handed over later by the
// Bluetooth auto-connect, which sets "selectDevice" and "selectIndex" and calls connect.
// Once connected it asks the wizard's owner about the reader's serial and goes on to the swipe
// prompt ("connect2swipe"), at once or when the owner's go-ahead arrives (continueWizards).
//
// Keys: "swiperContext" (std::shared_ptr<VLSwiperContext>), "selectDevice" (std::any, the
// device as the driver listed it), "selectIndex" (platform::IndexPath), and
// "connectingAnimationView" (std::shared_ptr<platform::View>, read by the wizard); the
// selector "connect".
#include <any>
#include <memory>
#include <optional>

#include "app/swiper/swiper_delegates.h"
#include "app/swiper/wizard/swiper_wizards_step.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/index_path.h"
#include "platform/ui/view_controller.h"

namespace platform {
class ImageView;
class View;
}  // namespace platform
class VLSwiperContext;
class VLSwipeConnectingViewProtocal;

class SwipeConnectingViewController : public platform::ViewController,
                                      public VLSwiperContextDelegate,
                                      public VLSwiperWizardsStep {
 public:
  static constexpr const char* kSceneId = "connecting";
  static constexpr const char* kSegueToSwipe = "connect2swipe";
  static constexpr const char* kConnectingTitle = "连接中";
  static constexpr const char* kConnectedTitle = "已连接";
  static constexpr const char* kCancelTitle = "取消";
  // Time the jack is given after a plug-in before the reader is connected.
  static constexpr double kPlugConnectDelay = 0.2;

  SwipeConnectingViewController();
  ~SwipeConnectingViewController() override;

  bool isConnected() const { return isConnected_; }
  bool isConnecting() const { return isConnecting_; }
  std::shared_ptr<VLSwiperContext> swiperContext() const { return swiperContext_.lock(); }
  // Also joins the context's delegates (and leaves the old one's).
  void setSwiperContext(const std::shared_ptr<VLSwiperContext>& context);
  const std::any& selectDevice() const { return selectDevice_; }
  void setSelectDevice(std::any device) { selectDevice_ = std::move(device); }
  const std::optional<platform::IndexPath>& selectIndex() const { return selectIndex_; }
  void setSelectIndex(std::optional<platform::IndexPath> index) { selectIndex_ = index; }
  std::shared_ptr<platform::ImageView> vConnectingImg() const { return vConnectingImg_.lock(); }
  const std::shared_ptr<platform::View>& connectingAnimationView() const { return animationView_; }
  // The view must adopt VLSwipeConnectingViewProtocal; any other view is refused.
  void setConnectingAnimationView(std::shared_ptr<platform::View> view);

  void connect();
  void closeSender();
  void stopConnectionAnimation();

  // VLSwiperWizardsStep
  void continueWizards() override;
  bool isSuportDisconnect() override;

  // Reader events.
  void swiperDidConnect(const std::shared_ptr<VLBaseSwiper>& swiper) override;
  void swiperDidDisconnect(const std::shared_ptr<VLBaseSwiper>& swiper, VLSwiperResultRef result) override;
  void swiperPlugged(const std::shared_ptr<VLBaseSwiper>& swiper) override;

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override;
  void prepareForSegue(platform::StoryboardSegue& segue, const std::any& sender) override;

 private:
  std::shared_ptr<VLBaseSwiper> currentDriver() const;
  VLSwipeConnectingViewProtocal* animation() const;
  // The step is what the wizard shows (or stands alone): events meant for it act only then.
  bool isTopStep() const;

  bool isConnected_ = false;
  bool isConnecting_ = false;
  std::weak_ptr<VLSwiperContext> swiperContext_;
  std::any selectDevice_;
  std::optional<platform::IndexPath> selectIndex_;
  std::weak_ptr<platform::ImageView> vConnectingImg_;
  std::shared_ptr<platform::View> animationView_;
  platform::CancellableRef plugConnect_;
};
