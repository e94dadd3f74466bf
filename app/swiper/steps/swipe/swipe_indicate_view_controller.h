#pragma once
// The swipe prompt of the swipe wizard. Each time it is shown it starts the wizard's reading
// session and animates a card being swiped. Once the card is read it decides what happens:
// a card-number-only wizard stops with the card number, a chip card read from its stripe is
// refused unless downgrade is allowed, otherwise the owner may fill the record (or pause until
// continueWizards) and the reading goes on to the PIN step. It also offers a new swipe after a
// failed one and lets the cardholder choose among the card's applications.
//
// Keys: "swiperContext" (std::shared_ptr<VLSwiperContext>). Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/swiper/steps/swipe/swipe_select_card_application_controller.h"
#include "app/swiper/swiper_delegates.h"
#include "app/swiper/wizard/swiper_wizards_step.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/view_controller.h"

namespace platform {
class AlertController;
class ImageView;
}  // namespace platform
class SwipeWizardsController;
class VLSwiperContext;

class SwipeIndicateViewController : public platform::ViewController,
                                    public VLSwiperContextDelegate,
                                    public VLSwiperWizardsStep,
                                    public SelectCardAppCtrlDelegate {
 public:
  static constexpr const char* kSceneId = "swipeIndicate";
  static constexpr const char* kSegueToPinOnReader = "toIndicateInputPinOnSwiper";
  static constexpr const char* kSegueToPinOnPhone = "toInputPinViewController";
  static constexpr const char* kPromptText = "请刷卡或插入IC卡";
  static constexpr const char* kCloseTitle = "关闭";
  static constexpr const char* kSwipeFailedText = "刷卡失败，请重新刷卡";
  static constexpr const char* kChipOnStripeText = "该卡为IC磁条卡，请插入IC卡插槽进行交易";
  static constexpr const char* kNoAllowedAppText = "此IC卡不支持该业务，请更换其它银行卡再尝试！";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kReswipeTitle = "重刷";
  static constexpr const char* kConfirmTitle = "确定";
  // The card picture's resting position and the distance one swipe moves it.
  static constexpr double kCardRestingLeft = -114;
  static constexpr double kCardTravel = 360;
  static constexpr double kSwipeSeconds = 1.2;
  static constexpr double kSwipePauseSeconds = 0.7;

  SwipeIndicateViewController();
  ~SwipeIndicateViewController() override;

  bool animationRuning() const { return animationRuning_; }
  bool isContinue() const { return isContinue_; }
  const std::vector<std::shared_ptr<CardAppObj>>& supportApps() const { return supportApps_; }
  std::shared_ptr<platform::AlertController> notSupportCardAlert() const { return notSupportCardAlert_.lock(); }
  std::shared_ptr<platform::AlertController> reswipeAlert() const { return reswipeAlert_.lock(); }
  const std::shared_ptr<VLSwiperContext>& swiperContext() const { return swiperContext_; }
  // Also joins the context's delegates (and leaves the old one's).
  void setSwiperContext(std::shared_ptr<VLSwiperContext> context);
  // The constant of the card picture's horizontal position.
  double cardLeftConstrain() const { return cardLeft_; }
  std::shared_ptr<platform::ImageView> vCardImageView() const { return vCardImageView_.lock(); }
  std::shared_ptr<platform::ImageView> vPhoneImg() const { return vPhoneImg_.lock(); }
  std::shared_ptr<platform::ImageView> vSwiperImg() const { return vSwiperImg_.lock(); }
  const std::string& swipePinViewControllerSegueName() const { return pinSegue_; }
  SwipeWizardsController* wizardCtrl() const;

  void closeBtnTouchHandler();
  // A chip card read from its stripe is accepted only when downgrade is allowed.
  bool isValideSwipeWay(const SwipeInfo& record) const;
  void startToAnimate();
  void stopAnimate();

  // The alert delegate: button 0 (and any button of the no-application alert) closes,
  // button 1 swipes again.
  void alertViewClickedButtonAtIndex(platform::AlertController& alert, size_t buttonIndex);

  // VLSwiperWizardsStep: the owner's go-ahead after it paused the reading.
  void continueWizards() override;

  // Reading and reader events.
  void notifySwipe(VLSwiperProcess& process) override;
  void notifyInputPin(VLSwiperProcess& process, bool appInput) override;
  void notifyReSwipe(VLSwiperProcess& process, VLSwiperResultRef result) override;
  void swiperLoadedCardApps(const std::shared_ptr<VLBaseSwiper>& swiper,
                            const std::vector<std::shared_ptr<CardAppObj>>& apps) override;
  std::optional<bool> processDidGetSwipeInfo(VLSwiperProcess& process, const std::shared_ptr<SwipeInfo>& info) override;

  // SelectCardAppCtrlDelegate
  void selectControllerDidSelectItem(SwipeSelectCardApplicationController& chooser,
                                     const std::shared_ptr<CardAppObj>& item) override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void prepareForSegue(platform::StoryboardSegue& segue, const std::any& sender) override;

 private:
  std::shared_ptr<VLBaseSwiper> currentDriver() const;
  std::shared_ptr<VLSwiperContextDelegate> self();
  void leaveContext();
  void runSwipe(uint64_t chain);
  std::shared_ptr<platform::AlertController> showAlert(std::optional<std::string> title, const std::string& message,
                                                       const std::vector<std::string>& buttons);
  void dismissReswipeAlert();
  void presentWantedAlert();

  bool animationRuning_ = false;
  bool isContinue_ = false;
  std::vector<std::shared_ptr<CardAppObj>> supportApps_;
  std::weak_ptr<platform::AlertController> notSupportCardAlert_;
  std::weak_ptr<platform::AlertController> reswipeAlert_;
  std::shared_ptr<VLSwiperContext> swiperContext_;
  double cardLeft_ = kCardRestingLeft;
  std::weak_ptr<platform::ImageView> vCardImageView_;
  std::weak_ptr<platform::ImageView> vPhoneImg_;
  std::weak_ptr<platform::ImageView> vSwiperImg_;
  std::string pinSegue_;
  // Each startToAnimate begins a new chain; a pending restart of an older chain does nothing.
  uint64_t animationChain_ = 0;
  platform::CancellableRef pendingRestart_;
  // An alert waiting for its turn on screen.
  std::shared_ptr<platform::AlertController> wantedAlert_;
};
