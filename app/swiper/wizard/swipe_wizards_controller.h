#pragma once
// The swipe wizard: a modal navigation stack that runs one card reading from the reader choice
// to the PIN, owns the reading session, follows the reader session as one of its delegates and
// tells exactly one owner (SwipeWizardsControllerDelegate) how the reading ended.
//
// The steps (storyboard "SwiperWizard": "swiperSelector", "BLTFinderController", "connecting",
// "swipeIndicate", "appSelector", plus the PIN screens) adopt VLSwiperWizardsStep from
// swiper_wizards_step.h. A step finds its wizard as its navigation controller:
//   auto* wizard = dynamic_cast<SwipeWizardsController*>(navigationController());
// and receives the wizard's reader session under the key "swiperContext" (Object::defineKey,
// value std::shared_ptr<VLSwiperContext>), set by the wizard on the first step and by each step
// on the next one in prepareForSegue.
//
// At most one wizard is shown at a time. A second start is refused (false) and the owner hears
// of it through swipeControllerDidFinsishWithResult with a failure (code 2, property
// "externalInterception" YES so that the owner keeps the reader session of the wizard that is
// shown). The slot is freed by dismissWizardWithComplete and also whenever the shown wizard
// leaves the screen some other way.
//
// A step with its own picture of the reader being plugged in answers the key
// "connectingAnimationView" with a std::shared_ptr<platform::View>; the wizard then shows no
// "请连接刷卡器" alert when the reader goes missing on that step.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/swiper/swiper_delegates.h"
#include "app/swiper/wizard/swiper_wizards_step.h"
#include "platform/foundation/value.h"
#include "platform/ui/navigation_controller.h"

class SwipeInfo;
class CardAppObj;
class VLSwiperProcess;
class SwipeWizardsController;

namespace platform {
class AlertController;
}

// The owner of a wizard. Every method is optional: an owner that does not override one misses
// that outcome. The two questions answer std::nullopt when not implemented.
class SwipeWizardsControllerDelegate {
 public:
  virtual ~SwipeWizardsControllerDelegate() = default;
  // swipeController:didFinsishWithResult: the reading ended; code 1 carries the result
  // dictionary (or the card number for card-number-only readings).
  virtual void swipeControllerDidFinsishWithResult(SwipeWizardsController& wizard, VLSwiperResultRef result) {}
  // userDidCancelSwipeController:
  virtual void userDidCancelSwipeController(SwipeWizardsController& wizard) {}
  // swipeController:gotCSN: true lets the wizard go on; false makes it wait for continueWizards.
  virtual std::optional<bool> swipeControllerGotCSN(SwipeWizardsController& wizard, const std::string& csn) {
    return std::nullopt;
  }
  // swipeControllerWillShowInputPin: the card is read and the PIN comes next; the owner may fill
  // the plain fields of wizard.swipeInfo(). false pauses the reading until continueWizards.
  virtual std::optional<bool> swipeControllerWillShowInputPin(SwipeWizardsController& wizard) {
    return std::nullopt;
  }
};

class SwipeWizardsController : public platform::NavigationController,
                               public VLSwiperContextDelegate,
                               public VLSwiperWizardsStep,
                               public SwipeWizardsStepHost {
 public:
  static constexpr const char* kStoryboardName = "SwiperWizard";
  static constexpr const char* kStoryboardIdentifier = "SwipeWizardsController";

  // The initial scene of "SwiperWizard" (registered by registerScene below on first use).
  static std::shared_ptr<SwipeWizardsController> newInstance();
  // Registers the wizard itself as the initial scene of "SwiperWizard"; the steps register
  // their own scenes and segues.
  static void registerScene();

  SwipeWizardsController();
  ~SwipeWizardsController() override;

  // --- configuration ----------------------------------------------------------------------
  std::shared_ptr<SwipeWizardsControllerDelegate> swipeModuleDelegate() const { return owner_.lock(); }
  void setSwipeModuleDelegate(std::weak_ptr<SwipeWizardsControllerDelegate> owner) { owner_ = std::move(owner); }

  std::shared_ptr<VLSwiperContext> swiperContext() const override { return context_; }
  // Moves the wizard from the old context's delegate list to the new one's.
  void setSwiperContext(std::shared_ptr<VLSwiperContext> context);

  const std::shared_ptr<VLSwiperProcess>& processor() const { return processor_; }
  void setProcessor(std::shared_ptr<VLSwiperProcess> processor) { processor_ = std::move(processor); }

  // Filter of the card applications offered: (application, goOn) -> offer it; set *goOn false
  // to stop asking about the rest.
  using CardAppFilterBlock = std::function<bool(const std::shared_ptr<CardAppObj>& app, bool* goOn)>;
  const CardAppFilterBlock& cardAppFilterBlock() const { return cardAppFilter_; }
  void setCardAppFilterBlock(CardAppFilterBlock block) { cardAppFilter_ = std::move(block); }

  const std::shared_ptr<SwipeInfo>& swipeInfo() const { return swipeInfo_; }
  void setSwipeInfo(std::shared_ptr<SwipeInfo> info) { swipeInfo_ = std::move(info); }

  bool useDefaultSwipeContext() const { return useDefaultSwipeContext_; }
  void setUseDefaultSwipeContext(bool on) { useDefaultSwipeContext_ = on; }

  // Serial of the connected reader (empty when none).
  std::string loadedCsn() const;

  bool loadCardNumberOnly() const { return loadCardNumberOnly_; }
  void setLoadCardNumberOnly(bool on) { loadCardNumberOnly_ = on; }
  bool enableDowngradeDeal() const { return enableDowngradeDeal_; }
  void setEnableDowngradeDeal(bool on) { enableDowngradeDeal_ = on; }
  // Amount in fen; 1 or more also clears loadCardNumberOnly. Creates the reading session
  // ("Purchase", "Purchase.APReq") when there is none yet.
  int64_t plaintAmount() const { return plaintAmount_; }
  void setPlaintAmount(int64_t amount);
  // Digit count of the record's amount text.
  int64_t transactionType() const { return transactionType_; }
  void setTransactionType(int64_t type) { transactionType_ = type; }

  const std::string& rootCtrlId() const { return rootCtrlId_; }
  const std::shared_ptr<platform::ViewController>& rootViewController() const { return rootViewController_; }
  void setRootViewController(std::shared_ptr<platform::ViewController> step) { rootViewController_ = std::move(step); }
  const std::shared_ptr<platform::AlertController>& currentAlert() const { return currentAlert_; }
  // The step that waits for the owner's go-ahead, or the wizard itself while it waits to be shown.
  std::shared_ptr<VLSwiperWizardsStep> waitingController();
  void setWaitingController(std::weak_ptr<VLSwiperWizardsStep> step);

  // The storyboard identifier of the first step for the context's state.
  std::string rootSenceIdBySwipeContext() const;
  // Disconnects and forgets the reader of the wizard's context.
  void clearSwiperService();

  // --- presentation (SwipeWizardsController(WizardPresent)) -------------------------------
  // False when another wizard is shown (the owner is told, see above).
  bool startWizardWithPresentedViewController(const std::shared_ptr<platform::ViewController>& presenter);
  void appearOnController(const std::shared_ptr<platform::ViewController>& presenter);
  void insertStepViewController(const std::shared_ptr<platform::ViewController>& step,
                                const std::shared_ptr<platform::ViewController>& presenter);
  void continueWizards() override;
  bool isPresented() const;
  void dismissWizardWithComplete(std::function<void()> complete);
  // The wizard that is shown now, if any.
  static std::shared_ptr<SwipeWizardsController> presentedWizard();

  // --- result (SwipeWizardsController(ModelFunction)) -------------------------------------
  platform::Value generateSwipeResultDictionaryBySwiperInfo(const std::shared_ptr<SwipeInfo>& record) const;

  // --- for the steps ----------------------------------------------------------------------
  void userDidCancelSwipeFromStep() override;
  // The step on top asks the owner whether to go on to the PIN: true when the owner does not
  // answer or answers true; on false the step becomes the waiting step.
  bool askOwnerWillShowInputPin(const std::shared_ptr<VLSwiperWizardsStep>& step);
  // A step that has read the serial of the connected reader: true when the owner does not
  // answer or answers true; on false the step becomes the waiting step.
  bool askOwnerGotCSN(const std::shared_ptr<VLSwiperWizardsStep>& step, const std::string& csn);
  // Hands a result to the owner (swipeController:didFinsishWithResult:).
  void reportResultToOwner(VLSwiperResultRef result);

  // --- context delegate -------------------------------------------------------------------
  void swiperDidDisconnect(const std::shared_ptr<VLBaseSwiper>& swiper, VLSwiperResultRef result) override;
  void swiperUnplugged(const std::shared_ptr<VLBaseSwiper>& swiper) override;
  void swiperPlugged(const std::shared_ptr<VLBaseSwiper>& swiper) override;
  void swiperDidChangeState(const std::shared_ptr<VLBaseSwiper>& swiper, const std::any& state) override;
  std::optional<bool> processDidGetSwipeInfo(VLSwiperProcess& process, const std::shared_ptr<SwipeInfo>& info) override;
  std::optional<bool> processWillGenXML(VLSwiperProcess& process, const std::shared_ptr<SwipeInfo>& info) override;
  void processFinished(VLSwiperProcess& process, VLSwiperResultRef result) override;

  // --- view life cycle --------------------------------------------------------------------
  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;
  void awakeFromNib() override;

 private:
  void showConnectSwiperAlert();
  void connectAlertDismissed();
  void releaseSlotIfHeld();

  std::weak_ptr<SwipeWizardsControllerDelegate> owner_;
  std::shared_ptr<VLSwiperContext> context_;
  std::shared_ptr<VLSwiperProcess> processor_;
  CardAppFilterBlock cardAppFilter_;
  std::shared_ptr<SwipeInfo> swipeInfo_;
  bool useDefaultSwipeContext_ = false;
  bool loadCardNumberOnly_ = true;
  bool enableDowngradeDeal_ = false;
  int64_t plaintAmount_ = 0;
  int64_t transactionType_ = 10;
  std::string rootCtrlId_;
  std::shared_ptr<platform::ViewController> rootViewController_;
  std::shared_ptr<platform::AlertController> currentAlert_;
  std::weak_ptr<VLSwiperWizardsStep> waiting_;
  std::weak_ptr<platform::ViewController> presenter_;
  bool waitingForSelf_ = false;
};
