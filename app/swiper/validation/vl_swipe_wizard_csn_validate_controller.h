#pragma once
// The reader-serial validation as an owner of the swipe wizard: it checks the connected
// reader with the gateway before the wizard goes on, offers to bind an unbound reader, and
// reports once through a completion block (success, description). The target screen stays the
// wizard's real owner: the wizard's outcome and the owner's questions are passed on to it.
//
//   validator_ = VLSwipeWizardCSNValidateController::initWithTargetController(screen);
//   validator_->setupWizardCtrl(wizard, wizardAlerts, screenAlerts);
//   validator_->startWizardCompleteBlock([](bool succ, auto description) { ... });
//
// Alerts and waiting texts go to the wizard's presenter while the wizard is shown, else to the
// target's. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/swiper/wizard/swipe_wizards_controller.h"
#include "platform/foundation/value.h"
#include "platform/ui/object.h"

class VLAlertController;
class VLPOSDeviceModel;
class VLSwipeWizardCSNValidateController;

class CSNValdiateControllerDelegate {
 public:
  virtual ~CSNValdiateControllerDelegate() = default;
  // csnValidator:loadedCsn:valideModel: false keeps the wizard from being shown; nullopt
  // when not implemented.
  virtual std::optional<bool> csnValidatorLoadedCsn(VLSwipeWizardCSNValidateController& validator, const std::string& csn,
                                                    const std::shared_ptr<VLPOSDeviceModel>& model) {
    return std::nullopt;
  }
};

class VLSwipeWizardCSNValidateController : public platform::Object, public SwipeWizardsControllerDelegate {
 public:
  static constexpr const char* kAlertTitle = "提示";
  static constexpr const char* kBindingWaitText = "正在绑定刷卡器";
  static constexpr const char* kNotBoundText = "刷卡器未绑定";
  static constexpr const char* kLocationRetryText = "获取地理位置失败，请至信号良好处再次获取。";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kBindTitle = "绑定";
  static constexpr const char* kRetryTitle = "再次获取";

  using CompleteBlock = std::function<void(bool succ, const std::optional<std::string>& description)>;

  // The target is a screen that owns wizards itself (a SwipeWizardsControllerDelegate).
  static std::shared_ptr<VLSwipeWizardCSNValidateController> initWithTargetController(
      const std::shared_ptr<platform::ViewController>& target);
  explicit VLSwipeWizardCSNValidateController(std::weak_ptr<platform::ViewController> target);

  // Keeps the wizard and both presenters (weakly) and becomes the wizard's owner.
  void setupWizardCtrl(const std::shared_ptr<SwipeWizardsController>& wizard,
                       const std::shared_ptr<VLAlertController>& wizardAlert,
                       const std::shared_ptr<VLAlertController>& targetAlert);
  // Validates the connected reader (if any) and shows the wizard; the block hears the outcome
  // of the validation at most once. With skipValidate the wizard is shown and no block kept.
  void startWizardCompleteBlock(CompleteBlock block);

  bool skipValidate() const { return skipValidate_; }
  void setSkipValidate(bool on) { skipValidate_ = on; }
  // How many times a location failure may be retried after the first attempt, minus one.
  int64_t locationRetryCount() const { return locationRetryCount_; }
  void setLocationRetryCount(int64_t count) { locationRetryCount_ = count; }
  int64_t locationRetries() const { return retries_; }
  std::shared_ptr<CSNValdiateControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<CSNValdiateControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<VLPOSDeviceModel>& model() const { return model_; }
  bool hasPendingBlock() const { return static_cast<bool>(block_); }

  // SwipeWizardsControllerDelegate
  void swipeControllerDidFinsishWithResult(SwipeWizardsController& wizard, VLSwiperResultRef result) override;
  void userDidCancelSwipeController(SwipeWizardsController& wizard) override;
  std::optional<bool> swipeControllerGotCSN(SwipeWizardsController& wizard, const std::string& csn) override;
  std::optional<bool> swipeControllerWillShowInputPin(SwipeWizardsController& wizard) override;

 private:
  SwipeWizardsControllerDelegate* targetOwner() const;
  std::shared_ptr<VLAlertController> presenter() const;
  void showWizard();
  void validate();
  void validationDidAnswer(uint64_t flow, const platform::Value& dict, bool succ);
  void offerBinding();
  void bind();
  void bindingDidAnswer(uint64_t flow, bool succ);
  void showWaiting(const std::string& text);
  void removeWaiting();
  void offerLocationRetry();
  void callBlock(bool succ, const std::optional<std::string>& description);
  std::string errorText() const;

  std::weak_ptr<platform::ViewController> target_;
  std::weak_ptr<SwipeWizardsController> wizard_;
  std::weak_ptr<VLAlertController> wizardAlert_;
  std::weak_ptr<VLAlertController> targetAlert_;
  std::shared_ptr<VLPOSDeviceModel> model_;
  CompleteBlock block_;
  bool skipValidate_ = false;
  int64_t locationRetryCount_ = 3;
  int64_t retries_ = 0;
  std::weak_ptr<CSNValdiateControllerDelegate> delegate_;
  // Identity of the running validation: answers of an older one are not reported.
  uint64_t flow_ = 0;
  std::weak_ptr<VLAlertController> waitingOn_;
};
