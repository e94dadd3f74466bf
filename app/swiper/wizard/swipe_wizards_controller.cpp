/*
 * Runs one card reading as a modal navigation stack and reports its outcome to a weakly held
 * owner. A process-wide static slot holds the one wizard on screen.
 * startWizardWithPresentedViewController checks that slot, may first ask the owner about an
 * already known reader serial and then wait, and otherwise presents through appearOnController,
 * which fills the slot. continueWizards resumes either the wizard itself or the step waiting for
 * the owner. dismissWizardWithComplete and viewDidDisappear free the slot. Reader and
 * reading-session events from the context are turned into owner calls, and the captured SwipeInfo
 * becomes the result dictionary.
 */
#include "app/swiper/wizard/swipe_wizards_controller.h"

#include "app/core/util/log_manager.h"
#include "app/swiper/base_swiper.h"
#include "app/swiper/record/swipe_info.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_process.h"
#include "app/swiper/swiper_service.h"
#include "app/widgets/base/vl_base_view_controller.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/view.h"

namespace {

// The wizard that is shown; at most one in the process.
std::shared_ptr<SwipeWizardsController>& shownWizardSlot() {
  // A function-local static holds a strong reference, so the shown wizard stays alive while it is
  // in the slot even when nothing else owns it.
  static std::shared_ptr<SwipeWizardsController> slot;
  return slot;
}

// A wizard that left the screen without dismissWizardWithComplete (its presenter went away)
// must not keep every later start out.
void freeStaleSlot() {
  auto& slot = shownWizardSlot();
  // A wizard still animating in (isBeingPresented) or still attached to a presenting controller
  // keeps the slot; only one that has fully left is dropped.
  if (slot && !slot->isBeingPresented() && !slot->presentingViewController()) slot.reset();
}

const char* kOneWizardMessage = "已有刷卡流程正在进行，请先完成或取消";

}  // namespace

void SwipeWizardsController::registerScene() {
  // Registration is idempotent, so newInstance can call registerScene on every use.
  if (platform::Storyboard::hasScene(kStoryboardName, kStoryboardIdentifier)) return;
  platform::Storyboard::registerScene(kStoryboardName, kStoryboardIdentifier,
                                      [] { return std::make_shared<SwipeWizardsController>(); });
  platform::Storyboard::setInitialScene(kStoryboardName, kStoryboardIdentifier);
}

std::shared_ptr<SwipeWizardsController> SwipeWizardsController::newInstance() {
  registerScene();
  // The cast yields null if the initial scene of the storyboard is not a SwipeWizardsController.
  return std::dynamic_pointer_cast<SwipeWizardsController>(platform::Storyboard::instantiateInitial(kStoryboardName));
}

SwipeWizardsController::SwipeWizardsController() = default;

SwipeWizardsController::~SwipeWizardsController() {
  VLLog("---- wizards dealloc");
  // The context holds its delegates weakly: this entry is dropped on its next enumeration.
}

void SwipeWizardsController::awakeFromNib() {
  // These are the same values as the field initializers, so a wizard built from the storyboard
  // starts from the same configuration as one built directly.
  plaintAmount_ = 0;
  loadCardNumberOnly_ = true;
  useDefaultSwipeContext_ = false;
  setEnableDowngradeDeal(false);
  transactionType_ = 10;
}

void SwipeWizardsController::setSwiperContext(std::shared_ptr<VLSwiperContext> context) {
  // Returning early on the same context avoids removing and re-adding the wizard as a delegate.
  if (context == context_) return;
  // The lock is null while the wizard is not yet owned by a shared_ptr; the context is then
  // swapped but no delegate is registered or removed.
  auto self = std::dynamic_pointer_cast<SwipeWizardsController>(weak_from_this().lock());
  if (context_ && self) context_->removeDelegate(self);
  context_ = std::move(context);
  if (context_ && self) context_->addDelegate(self);
}

std::string SwipeWizardsController::loadedCsn() const {
  // An empty serial here makes startWizardWithPresentedViewController skip the owner's serial
  // question.
  if (!context_ || !context_->usingService()) return {};
  const auto& driver = context_->usingService()->currentSwiper();
  return driver ? driver->csn() : std::string();
}

void SwipeWizardsController::setPlaintAmount(int64_t amount) {
  plaintAmount_ = amount;
  // Zero or negative amounts leave loadCardNumberOnly_ untouched; this setter never turns it back
  // on.
  if (amount >= 1) loadCardNumberOnly_ = false;
  // The session is built with the context of this moment, and a later setSwiperContext does not
  // rebuild it. viewDidDisappear drops it, so the next call creates a fresh one.
  if (!processor_) {
    processor_ = VLSwiperProcess::create(context_);
    processor_->setName("Purchase");
    processor_->setTransactionType("Purchase.APReq");
  }
}

std::shared_ptr<VLSwiperWizardsStep> SwipeWizardsController::waitingController() {
  // While the wizard waits for itself, it names itself as the waiting step, built from shared()
  // rather than from a stored weak pointer.
  if (waitingForSelf_) return std::dynamic_pointer_cast<SwipeWizardsController>(shared());
  return waiting_.lock();
}

void SwipeWizardsController::setWaitingController(std::weak_ptr<VLSwiperWizardsStep> step) {
  auto s = step.lock();
  // The static_cast adjusts this to the VLSwiperWizardsStep base, so the comparison matches
  // s.get() under multiple inheritance. The wizard itself is recorded by the flag, and waiting_ is
  // emptied.
  waitingForSelf_ = s && s.get() == static_cast<VLSwiperWizardsStep*>(this);
  waiting_ = waitingForSelf_ ? std::weak_ptr<VLSwiperWizardsStep>() : std::move(step);
}

std::string SwipeWizardsController::rootSenceIdBySwipeContext() const {
  // The checks run in this order. A missing context or service gives the reader chooser. An
  // available device gives "swipeIndicate". A known Bluetooth reader that is not yet available
  // gives "BLTFinderController". Any other reader gives "connecting".
  if (!context_ || !context_->usingService()) return "swiperSelector";
  const auto& driver = context_->usingService()->currentSwiper();
  if (driver && driver->deviceAvailable()) return "swipeIndicate";
  if (driver && driver->hasCapability(VLSwiperCapabilityBluetooth)) return "BLTFinderController";
  return "connecting";
}

void SwipeWizardsController::clearSwiperService() {
  if (context_) context_->destroyService();
}

// --- view life cycle ------------------------------------------------------------------------

void SwipeWizardsController::viewDidLoad() {
  platform::NavigationController::viewDidLoad();
  // The record of an earlier reading is dropped each time the view loads, so it cannot leak into
  // the new result.
  swipeInfo_.reset();
  // A default context is made only when none was set and the flag is on. Going through
  // setSwiperContext also makes the wizard a delegate of it.
  if (!context_ && useDefaultSwipeContext_) setSwiperContext(VLSwiperContext::contextWithDefaultServiceConfig());
  // A root step given earlier through insertStepViewController or setRootViewController wins;
  // rootCtrlId_ is then left as it was.
  if (!rootViewController_) {
    rootCtrlId_ = rootSenceIdBySwipeContext();
    rootViewController_ = platform::Storyboard::instantiate(kStoryboardName, rootCtrlId_);
    if (!rootViewController_) {
      VLLog("wizard has no step \"%s\"", rootCtrlId_.c_str());
    } else {
      rootViewController_->setValueForKey("swiperContext", context_);
    }
  }
  // When no step could be made, the navigation stack is left unchanged.
  if (rootViewController_) setViewControllers({rootViewController_});
  VLBaseViewController::useDefaultNavigationBarBackgroundImg(*this);
}

void SwipeWizardsController::viewDidDisappear(bool animated) {
  platform::NavigationController::viewDidDisappear(animated);
  // The reading session is dropped on every disappearance, including one where the wizard stays
  // presented, in which case the check below keeps the slot.
  processor_.reset();
  // Gone from the screen by any road: the next wizard may be shown.
  if (!isBeingPresented() && !presentingViewController()) releaseSlotIfHeld();
}

// --- presentation ---------------------------------------------------------------------------

bool SwipeWizardsController::startWizardWithPresentedViewController(
    const std::shared_ptr<platform::ViewController>& presenter) {
  // Freeing a stale slot first keeps a wizard that left without dismissal from blocking this
  // start.
  freeStaleSlot();
  auto& slot = shownWizardSlot();
  if (slot) {
    VLLog("DidPresentWizardController: At the same time there is only one Wizard can be present");
    // Refused without touching the wizard that is shown; the owner hears of it and keeps the
    // reader session, which the shown wizard is using.
    auto refused = std::make_shared<VLSwiperResult>(VLSwiperResultBusy, kOneWizardMessage, std::any());
    refused->setProperty(true, "externalInterception");
    // The refusal goes to this wizard's owner; the shown wizard and its owner hear nothing.
    reportResultToOwner(refused);
    return false;
  }
  // The presenter is kept weakly so that continueWizards can present later, while the owner
  // decides.
  presenter_ = presenter;
  const std::string csn = loadedCsn();
  if (!csn.empty()) {
    if (auto owner = swipeModuleDelegate()) {
      auto answer = owner->swipeControllerGotCSN(*this, csn);
      // Only an explicit false pauses. The call then returns true without presenting, and
      // continueWizards later presents on presenter_. No owner, no answer or true presents at
      // once.
      if (answer && !*answer) {
        waitingForSelf_ = true;
        waiting_.reset();
        return true;
      }
    }
  }
  appearOnController(presenter);
  return true;
}

void SwipeWizardsController::appearOnController(const std::shared_ptr<platform::ViewController>& presenter) {
  // A null presenter does nothing and tells no one.
  if (!presenter) return;
  presenter_ = presenter;
  auto self = std::dynamic_pointer_cast<SwipeWizardsController>(shared());
  // When presenting fails, the owner gets a failure result and the slot is left untouched.
  if (!presenter->present(self, true)) {
    VLLog("wizard could not be presented");
    auto failed = std::make_shared<VLSwiperResult>(VLSwiperResultFailed, kOneWizardMessage, std::any());
    failed->setProperty(true, "externalInterception");
    reportResultToOwner(failed);
    return;
  }
  // The slot is filled only after a successful present.
  shownWizardSlot() = self;
}

void SwipeWizardsController::continueWizards() {
  if (waitingForSelf_) {
    // The flag is cleared even when the presenter has gone, in which case nothing is shown and the
    // wizard stops waiting.
    waitingForSelf_ = false;
    // Already shown while still naming itself: there is nothing left to wait for.
    if (!isPresented()) {
      if (auto presenter = presenter_.lock()) appearOnController(presenter);
    }
    return;
  }
  // An expired waiting step makes this a no-op.
  if (auto step = waiting_.lock()) step->continueWizards();
}

void SwipeWizardsController::insertStepViewController(const std::shared_ptr<platform::ViewController>& step,
                                                      const std::shared_ptr<platform::ViewController>& presenter) {
  // A step that is not a VLSwiperWizardsStep casts to null, which clears the waiting step.
  setWaitingController(std::dynamic_pointer_cast<VLSwiperWizardsStep>(step));
  // A shown wizard pushes the step. Otherwise the step becomes the root: it replaces the stack now
  // if the view is loaded, or through viewDidLoad later, and then the wizard is presented.
  if (isPresented()) {
    pushViewController(step, true);
    return;
  }
  rootViewController_ = step;
  if (isViewLoaded() && step) setViewControllers({step});
  appearOnController(presenter);
}

bool SwipeWizardsController::isPresented() const {
  auto presenter = presenter_.lock();
  if (!presenter) return false;
  // Compared by identity, so the wizard counts as presented only while it is the presenter's
  // direct presented controller.
  return presenter->presentedViewController().get() == this;
}

void SwipeWizardsController::dismissWizardWithComplete(std::function<void()> complete) {
  auto self = shared();  // the slot may hold the last reference
  // Clearing the presenter stops a pending continueWizards from presenting the wizard again after
  // dismissal.
  presenter_.reset();
  releaseSlotIfHeld();
  // A second call made while dismissal is running returns here, and its completion is never run.
  if (isBeingDismissed()) return;  // the first outcome is already closing the wizard
  if (auto presenting = presentingViewController()) {
    presenting->dismiss(true, std::move(complete));
  } else {
    dismiss(true, std::move(complete));  // not shown: the completion still runs
  }
}

// Stale entries are freed first, so a wizard that has already left is not returned.
std::shared_ptr<SwipeWizardsController> SwipeWizardsController::presentedWizard() {
  freeStaleSlot();
  return shownWizardSlot();
}

void SwipeWizardsController::releaseSlotIfHeld() {
  auto& slot = shownWizardSlot();
  // A wizard never clears a slot held by another wizard.
  if (slot.get() == this) slot.reset();
}

// --- owner ----------------------------------------------------------------------------------

void SwipeWizardsController::userDidCancelSwipeFromStep() {
  if (auto owner = swipeModuleDelegate()) owner->userDidCancelSwipeController(*this);
}

bool SwipeWizardsController::askOwnerWillShowInputPin(const std::shared_ptr<VLSwiperWizardsStep>& step) {
  setWaitingController(step);
  auto owner = swipeModuleDelegate();
  if (!owner) return true;
  // No owner, or an owner that gives no answer, lets the reading go on; only an explicit false
  // holds it.
  auto answer = owner->swipeControllerWillShowInputPin(*this);
  return !answer || *answer;
}

bool SwipeWizardsController::askOwnerGotCSN(const std::shared_ptr<VLSwiperWizardsStep>& step, const std::string& csn) {
  setWaitingController(step);
  auto owner = swipeModuleDelegate();
  if (!owner) return true;
  auto answer = owner->swipeControllerGotCSN(*this, csn);
  return !answer || *answer;
}

void SwipeWizardsController::reportResultToOwner(VLSwiperResultRef result) {
  // The owner is held weakly; once it is gone, results are dropped.
  if (auto owner = swipeModuleDelegate()) owner->swipeControllerDidFinsishWithResult(*this, std::move(result));
}

// --- reader events --------------------------------------------------------------------------

void SwipeWizardsController::swiperDidDisconnect(const std::shared_ptr<VLBaseSwiper>&, VLSwiperResultRef result) {
  // Disconnects are ignored while the wizard is not presented.
  if (!isPresented()) return;
  // Keeps the wizard alive through the owner calls below, which may dismiss it.
  auto self = shared();
  auto top = topViewController();
  auto* step = dynamic_cast<VLSwiperWizardsStep*>(top.get());
  // A top controller that is not a wizard step counts as not supporting disconnects.
  const bool supports = step && step->isSuportDisconnect();
  // A missing result is handled as a failure code.
  const int32_t code = result ? result->code() : VLSwiperResultFailed;
  if (supports) {
    // On a supporting step, not-connected is handled here: the alert is shown unless the step has
    // its own animation, and the owner is not told.
    if (code == VLSwiperResultNotConnected) {
      bool animates = false;
      if (top->respondsToKey("connectingAnimationView")) {
        auto value = top->valueForKey("connectingAnimationView");
        // The pointer form of any_cast gives null for a value of another type, which counts as no
        // animation.
        auto view = std::any_cast<std::shared_ptr<platform::View>>(&value);
        animates = view && *view;
      }
      if (!animates) showConnectSwiperAlert();
      return;
    }
    // A timeout drops the reader service before reporting. Other codes on a supporting step are
    // reported with the service kept.
    if (code == VLSwiperResultTimeout) clearSwiperService();
  } else {
    clearSwiperService();
  }
  reportResultToOwner(std::move(result));
}

void SwipeWizardsController::showConnectSwiperAlert() {
  // At most one connect alert exists at a time.
  if (currentAlert_) return;
  auto alert = platform::AlertController::create("提示", "请连接刷卡器", platform::AlertControllerStyle::alert);
  // The action captures the wizard weakly, so the alert does not keep it alive.
  std::weak_ptr<SwipeWizardsController> weak = std::dynamic_pointer_cast<SwipeWizardsController>(shared());
  alert->addAction(std::make_shared<platform::AlertAction>(
      "确定", platform::AlertActionStyle::defaultStyle, [weak](platform::AlertAction&) {
        if (auto wizard = weak.lock()) wizard->connectAlertDismissed();
      }));
  currentAlert_ = alert;
  // Shown over whatever the wizard shows on top.
  platform::ViewController* host = this;
  while (auto presented = host->presentedViewController()) host = presented.get();
  // Presenting from the topmost presented controller puts the alert above any modal the wizard is
  // already showing.
  host->present(alert, true);
}

void SwipeWizardsController::connectAlertDismissed() {
  if (!currentAlert_) return;  // removed by a plug-in
  currentAlert_.reset();
  // Confirming the alert drops the reader service and reports a cancellation to the owner.
  clearSwiperService();
  if (auto owner = swipeModuleDelegate()) owner->userDidCancelSwipeController(*this);
}

void SwipeWizardsController::swiperPlugged(const std::shared_ptr<VLBaseSwiper>&) {
  if (!currentAlert_) return;
  auto alert = std::move(currentAlert_);
  // Emptying currentAlert_ before dismissing makes connectAlertDismissed return early, so a
  // plug-in never counts as a cancel.
  currentAlert_.reset();
  // The alert is dismissed only if it is still on screen.
  if (alert->presentingViewController()) alert->dismiss(true);
}

void SwipeWizardsController::swiperUnplugged(const std::shared_ptr<VLBaseSwiper>&) {
  // Unplugging cancels whatever step is showing.
  if (auto owner = swipeModuleDelegate()) owner->userDidCancelSwipeController(*this);
}

void SwipeWizardsController::swiperDidChangeState(const std::shared_ptr<VLBaseSwiper>&, const std::any& state) {
  std::string text = "<state>";
  // Only string states are logged as text; any other type logs the placeholder.
  if (auto s = std::any_cast<std::string>(&state)) text = *s;
  VLLog("%s swiper got state:%s", "SwipeWizardsController", text.c_str());
}

// --- process events -------------------------------------------------------------------------

std::optional<bool> SwipeWizardsController::processDidGetSwipeInfo(VLSwiperProcess&, const std::shared_ptr<SwipeInfo>& info) {
  // Keeps the record so that the owner can fill its plain fields before the PIN step.
  swipeInfo_ = info;
  return true;
}

std::optional<bool> SwipeWizardsController::processWillGenXML(VLSwiperProcess&, const std::shared_ptr<SwipeInfo>& info) {
  VLLog("get event will gen xml: %s", info && info->upXML() ? info->upXML()->c_str() : "(null)");
  // The owner gets success with the dictionary built at this stage, and the process is answered
  // false.
  reportResultToOwner(VLSwiperResult::successResult(generateSwipeResultDictionaryBySwiperInfo(info)));
  return false;
}

void SwipeWizardsController::processFinished(VLSwiperProcess&, VLSwiperResultRef result) {
  auto owner = swipeModuleDelegate();
  if (!owner) return;
  // A canceled result becomes a cancel call; any other result, null included, is forwarded as is.
  if (result && result->isCanceled()) {
    owner->userDidCancelSwipeController(*this);
  } else {
    owner->swipeControllerDidFinsishWithResult(*this, std::move(result));
  }
}

// --- result ---------------------------------------------------------------------------------

platform::Value SwipeWizardsController::generateSwipeResultDictionaryBySwiperInfo(
    const std::shared_ptr<SwipeInfo>& record) const {
  platform::Value dict = platform::Value::object();
  // A null record gives an empty object.
  if (!record) return dict;
  // Absent fields are left out of the dictionary rather than written as empty strings.
  auto put = [&dict](const char* key, const std::optional<std::string>& value) {
    if (value) dict[key] = *value;
  };
  put("cardNo", record->encAccount());
  put("pin", record->encPin());
  put("amount", record->encAmount());
  // "factor" is added only when the record has a time and the context has a current reader.
  if (record->time() && context_ && context_->usingService() && context_->usingService()->currentSwiper()) {
    dict["factor"] = context_->usingService()->currentSwiper()->factor();
  }
  put("DCData", record->dcData());
  put("mac", record->mac());
  put("track2", record->encTrack2());
  put("dynamicKeyData", record->dynamicKey());
  put("ICNumber", record->icNumber());
  put("expireDate", record->plainExpireDate());
  put("csn", record->csn());
  return dict;
}
