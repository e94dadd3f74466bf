/*
 * Runs the card-reading step: a card image slides through a reader picture while the wizard's
 * processor waits for a card, and process callbacks steer what follows. A card that is read is
 * either reported straight to the owner (card number only), refused when a chip card comes in by
 * stripe and downgrade is off, or sent on to a PIN step once the owner agrees; at that point the
 * screen leaves the context's delegates and segues away. Failed reads raise a re-swipe alert. Card
 * applications are filtered, then set directly, offered in a chooser, or refused with an alert.
 * animationRuning_, animationChain_ and pendingRestart_ together control the looping animation.
 */
#include "app/swiper/steps/swipe/swipe_indicate_view_controller.h"

#include <algorithm>

#include "app/core/util/log_manager.h"
#include "app/swiper/base_swiper.h"
#include "app/swiper/record/card_app_obj.h"
#include "app/swiper/record/swipe_info.h"
#include "app/swiper/steps/wizard_step_support.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_process.h"
#include "app/swiper/swiper_service.h"
#include "app/swiper/wizard/swipe_wizards_controller.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"

namespace {

constexpr const char* kSwipeAnimationKey = "swipeCard";
// How long an alert waits for a running presentation or dismissal before it tries again.
constexpr double kPresentRetrySeconds = 0.05;

// A missing or non-string define reads as empty, and the callers treat empty as "not defined".
std::string textOf(const platform::Value& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

}  // namespace

SwipeIndicateViewController::SwipeIndicateViewController() {
  wizard_steps::defineContextKey(
      *this, [this](std::shared_ptr<VLSwiperContext> c) { setSwiperContext(std::move(c)); },
      [this] { return swiperContext_; });
}

SwipeIndicateViewController::~SwipeIndicateViewController() {
  // Cancels a queued swipe restart. The queued closure itself holds only a weak reference.
  if (pendingRestart_) pendingRestart_->cancel();
  VLLog("dealloc indicate controller");
  // The context holds its delegates weakly: this entry lapses with the screen.
}

std::shared_ptr<VLSwiperContextDelegate> SwipeIndicateViewController::self() {
  // This pointer is the key for addDelegate, containDelegate and removeDelegate, so every call
  // must derive it the same way from shared().
  return std::dynamic_pointer_cast<VLSwiperContextDelegate>(shared());
}

void SwipeIndicateViewController::setSwiperContext(std::shared_ptr<VLSwiperContext> context) {
  wizard_steps::switchContext(*this, swiperContext_, std::move(context));
}

void SwipeIndicateViewController::leaveContext() {
  // Used before segueing to the PIN step and before closing.
  if (swiperContext_) swiperContext_->removeDelegate(self());
}

SwipeWizardsController* SwipeIndicateViewController::wizardCtrl() const { return wizard_steps::wizardOf(*this); }

std::shared_ptr<VLBaseSwiper> SwipeIndicateViewController::currentDriver() const {
  if (!swiperContext_ || !swiperContext_->usingService()) return nullptr;
  return swiperContext_->usingService()->currentSwiper();
}

// --- view life cycle ------------------------------------------------------------------------

void SwipeIndicateViewController::loadView() {
  // The scene: a phone, a reader and a card that slides through the reader, the prompt, and
  // the close button.
  const auto screen = platform::Screen::main().bounds();
  auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, screen.height});
  auto phone = std::make_shared<platform::ImageView>(platform::Rect{screen.width / 2 - 60, 120, 120, 220});
  phone->setAccessibilityIdentifier("vPhoneImg");
  auto reader = std::make_shared<platform::ImageView>(platform::Rect{screen.width / 2 - 40, 300, 80, 80});
  reader->setAccessibilityIdentifier("vSwiperImg");
  // The card starts at cardLeft_, the same value that runSwipe moves and stopAnimate resets.
  auto card = std::make_shared<platform::ImageView>(platform::Rect{cardLeft_, 320, 100, 60});
  card->setAccessibilityIdentifier("vCardImageView");
  auto prompt = std::make_shared<platform::Label>();
  prompt->setFrame({20, 420, screen.width - 40, 30});
  prompt->setText(kPromptText);
  auto close = std::make_shared<platform::Button>(platform::Rect{screen.width - 70, 30, 60, 30});
  close->setTitle(std::string(kCloseTitle));
  // A weak capture keeps the button's closure from holding the screen alive.
  std::weak_ptr<SwipeIndicateViewController> weak = sharedAs<SwipeIndicateViewController>();
  close->addAction(platform::ControlEvent::touchUpInside, [weak](platform::Control&) {
    if (auto s = weak.lock()) s->closeBtnTouchHandler();
  });
  for (const auto& v : std::vector<std::shared_ptr<platform::View>>{phone, reader, card, prompt, close}) root->addSubview(v);
  // The root view owns these subviews. They are read back through accessors that may return null,
  // and each use checks for that.
  vPhoneImg_ = phone;
  vSwiperImg_ = reader;
  vCardImageView_ = card;
  setView(root);
}

void SwipeIndicateViewController::viewDidLoad() {
  // A reader model may bring its own picture; without one the scene's pictures stay.
  auto device = swiperContext_ ? swiperContext_->selectedDevice() : nullptr;
  if (!device) return;
  const std::string img = textOf(device->swiperDefineForKey("swipeIndicateImg"));
  // No device, or a device with no swipeIndicateImg define, keeps the scene's own pictures.
  if (img.empty()) return;
  // The phone is hidden unless the model also defines swipeIndicatePhoneImg.
  if (auto phone = vPhoneImg()) phone->setHidden(textOf(device->swiperDefineForKey("swipeIndicatePhoneImg")).empty());
  auto reader = vSwiperImg();
  if (!reader) return;
  auto image = platform::Image::named(img);
  reader->setImage(image);
  // The reader view takes the image's size and keeps its origin. If the image fails to load, the
  // frame is left unchanged.
  if (image) {
    auto frame = reader->frame();
    frame.width = image->size().width;
    frame.height = image->size().height;
    reader->setFrame(frame);
  }
}

void SwipeIndicateViewController::viewWillAppear(bool animated) {
  // Only marks the animation as allowed. The card first moves when notifySwipe calls
  // startToAnimate.
  animationRuning_ = true;
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, animated);
  auto driver = currentDriver();
  // The PIN route is chosen again on each appearance: PIN on the reader when the driver has that
  // capability, otherwise PIN on the phone, including when there is no driver.
  pinSegue_ = driver && driver->hasCapability(VLSwiperCapabilityPinOnReader) ? kSegueToPinOnReader : kSegueToPinOnPhone;
}

void SwipeIndicateViewController::viewDidAppear(bool) {
  auto* wizard = wizardCtrl();
  if (!wizard) return;
  // Back on top (after the application choice, or popped back for a new swipe) the screen
  // answers the reading it starts, even if it had handed over to the PIN step before.
  if (swiperContext_ && !swiperContext_->containDelegate(self())) swiperContext_->addDelegate(self());
  // The processor is created once per wizard and reused when the screen reappears. start() runs on
  // every appearance.
  if (!wizard->processor()) {
    auto process = VLSwiperProcess::create(swiperContext_);
    process->setName("Purchase");
    process->setTransactionType("Purchase.APReq");
    wizard->setProcessor(process);
  }
  wizard->processor()->start();
}

void SwipeIndicateViewController::viewWillDisappear(bool) {
  dismissReswipeAlert();
  if (animationRuning_) stopAnimate();
}

// --- the swipe animation --------------------------------------------------------------------

void SwipeIndicateViewController::startToAnimate() {
  if (pendingRestart_) pendingRestart_->cancel();
  // The new chain number makes didStop and restart closures from earlier runs return early.
  runSwipe(++animationChain_);
}

void SwipeIndicateViewController::runSwipe(uint64_t chain) {
  auto card = vCardImageView();
  if (!card) return;
  // cardLeft_ is pushed forward by kCardTravel, and the animation runs from the old x to the new
  // one. With a left of 20 and a travel of 100, the frame moves to 120 and the animation runs from
  // 20 to 120. didStop then takes cardLeft_ back to 20, so the next run repeats the same motion.
  cardLeft_ += kCardTravel;
  auto frame = card->frame();
  frame.x = cardLeft_;
  card->setFrame(frame);
  std::weak_ptr<SwipeIndicateViewController> weak = sharedAs<SwipeIndicateViewController>();
  platform::LayerAnimation swipe;
  swipe.keyPath = "position.x";
  swipe.values = {frame.x - kCardTravel, frame.x};
  swipe.duration = kSwipeSeconds;
  swipe.didStop = [weak, chain](bool finished) {
    auto s = weak.lock();
    // Removed by stopAnimate, or stopped since: no restart.
    if (!s || !finished || !s->animationRuning_ || chain != s->animationChain_) return;
    s->cardLeft_ -= kCardTravel;
    s->pendingRestart_ = platform::RunLoop::main().postAfter(platform::seconds(kSwipePauseSeconds), [weak, chain] {
      auto again = weak.lock();
      if (!again || !again->animationRuning_ || chain != again->animationChain_) return;
      // Cleared before the next run, so stopAnimate does not cancel a restart that has already
      // fired.
      again->pendingRestart_.reset();
      again->runSwipe(chain);
    });
  };
  card->layer().addAnimation(std::move(swipe), kSwipeAnimationKey);
}

void SwipeIndicateViewController::stopAnimate() {
  animationRuning_ = false;
  // Bumping the chain voids any didStop or queued restart still in flight.
  ++animationChain_;
  if (pendingRestart_) pendingRestart_->cancel();
  pendingRestart_.reset();
  cardLeft_ = kCardRestingLeft;
  if (auto card = vCardImageView()) {
    card->layer().removeAllAnimations();
    auto frame = card->frame();
    frame.x = cardLeft_;
    card->setFrame(frame);
  }
}

// --- the reading ----------------------------------------------------------------------------

void SwipeIndicateViewController::notifySwipe(VLSwiperProcess&) { startToAnimate(); }

// A card passes when its service code is missing or starts with neither 2 nor 6, or when it was
// read in IC mode. Otherwise it passes only if the wizard allows a downgrade. For example, code
// "201" swiped by stripe with downgrade off fails.
bool SwipeIndicateViewController::isValideSwipeWay(const SwipeInfo& record) const {
  const std::string code = record.serviceCode().value_or("");
  // Service codes 2xx and 6xx mark a card with a chip.
  if (code.empty() || (code[0] != '2' && code[0] != '6')) return true;
  if (record.isICMode()) return true;
  auto* wizard = wizardCtrl();
  return wizard && wizard->enableDowngradeDeal();
}

// Returns false when there is no wizard or info, when the card is refused, and on the
// card-number-only path. Otherwise it returns the owner's answer about showing the PIN.
std::optional<bool> SwipeIndicateViewController::processDidGetSwipeInfo(VLSwiperProcess&,
                                                                        const std::shared_ptr<SwipeInfo>& info) {
  VLLog("got card: %s", info && info->plainAccount() ? info->plainAccount()->c_str() : "(null)");
  stopAnimate();
  auto* wizard = wizardCtrl();
  if (!wizard || !info) return false;
  isContinue_ = !wizard->loadCardNumberOnly();
  auto step = std::dynamic_pointer_cast<VLSwiperWizardsStep>(shared());
  // This step is registered as waiting before the owner is asked, so the owner can call
  // continueWizards later.
  wizard->setWaitingController(step);

  // On the card-number-only path the reader is stopped and only the account is reported.
  // isContinue_ is false here.
  if (wizard->loadCardNumberOnly()) {
    if (auto driver = currentDriver()) driver->stopSwiper();
    wizard->reportResultToOwner(VLSwiperResult::successResult(info->plainAccount().value_or("")));
    return isContinue_;
  }
  if (!isValideSwipeWay(*info)) {
    if (auto driver = currentDriver()) driver->stopSwiper();
    auto refused = std::make_shared<VLSwiperResult>(VLSwiperResultEMVFailed, kChipOnStripeText, info);
    // The owner keeps the reader connected: the same card may be inserted next.
    refused->setProperty(true, "externalInterception");
    wizard->reportResultToOwner(refused);
    return false;
  }
  isContinue_ = wizard->askOwnerWillShowInputPin(step);
  if (isContinue_) {
    // The wizard's amount is filled in only when the card info has none. The currency is set every
    // time.
    if (!SwipeInfo::hasText(info->plainAmount())) info->setPlainAmount(wizard->plaintAmount(), wizard->transactionType());
    info->setPlainCurrency("156");
    VLLog("card goes on to the PIN: %s", info->plainAccount().value_or("").c_str());
  }
  return isContinue_;
}

// Fills in the amount and currency as processDidGetSwipeInfo does, for the case where the owner
// answers later. Then it resumes the process and clears the waiting step.
void SwipeIndicateViewController::continueWizards() {
  auto* wizard = wizardCtrl();
  if (!wizard) return;
  if (auto info = wizard->swipeInfo()) {
    if (!SwipeInfo::hasText(info->plainAmount())) info->setPlainAmount(wizard->plaintAmount(), wizard->transactionType());
    info->setPlainCurrency("156");
  }
  if (wizard->processor()) wizard->processor()->continueProcess();
  wizard->setWaitingController({});
}

void SwipeIndicateViewController::notifyInputPin(VLSwiperProcess&, bool) {
  VLLog("--naviaget to pwd screen");
  // From now on the PIN step answers the reading.
  leaveContext();
  // If viewWillAppear never chose a route, the PIN-on-phone segue is used.
  performSegue(pinSegue_.empty() ? kSegueToPinOnPhone : pinSegue_);
}

void SwipeIndicateViewController::prepareForSegue(platform::StoryboardSegue& segue, const std::any&) {
  wizard_steps::handOnContext(segue, swiperContext_);
  // Only destinations that respond to plaintAmount get the amount.
  if (!segue.destination || !segue.destination->respondsToKey("plaintAmount")) return;
  auto* wizard = wizardCtrl();
  if (wizard && wizard->swipeInfo() && wizard->swipeInfo()->plainAmount())
    segue.destination->setValueForKey("plaintAmount", *wizard->swipeInfo()->plainAmount());
}

// --- a new swipe ----------------------------------------------------------------------------

void SwipeIndicateViewController::notifyReSwipe(VLSwiperProcess&, VLSwiperResultRef result) {
  dismissReswipeAlert();
  // An insert-IC-card result shows its own message. Every other result, including null, shows the
  // generic failure text.
  const std::string message =
      result && result->code() == VLSwiperResultInsertICCard ? result->message() : std::string(kSwipeFailedText);
  reswipeAlert_ = showAlert(std::nullopt, message, {kCancelTitle, kReswipeTitle});
  // Pops back to this screen if another one, such as the app chooser or the PIN step, is on top.
  if (auto* nav = navigationController(); nav && nav->topViewController().get() != this)
    nav->popToViewController(shared(), true);
}

void SwipeIndicateViewController::dismissReswipeAlert() {
  auto alert = reswipeAlert_.lock();
  reswipeAlert_.reset();
  if (!alert) return;
  // A still-pending alert is cleared as well, so a later retry does not present it.
  if (wantedAlert_ == alert) wantedAlert_.reset();
  // Dismissed by the program: no button was tapped, nothing follows.
  for (const auto& action : alert->actions()) action->setEnabled(false);
  if (alert->presentingViewController()) alert->dismiss(true);
}

void SwipeIndicateViewController::alertViewClickedButtonAtIndex(platform::AlertController& alert, size_t buttonIndex) {
  // Any button on the no-app alert closes the step. On the other alerts, index 0 closes the step
  // and index 1 asks the processor to re-swipe.
  const bool noApp = notSupportCardAlert_.lock().get() == &alert;
  if (noApp || buttonIndex == 0) {
    closeBtnTouchHandler();
    return;
  }
  auto* wizard = wizardCtrl();
  if (buttonIndex == 1 && wizard && wizard->processor()) {
    wizard->processor()->reswipe();
  }
}

std::shared_ptr<platform::AlertController> SwipeIndicateViewController::showAlert(std::optional<std::string> title,
                                                                                 const std::string& message,
                                                                                 const std::vector<std::string>& buttons) {
  auto alert = platform::AlertController::create(std::move(title), message, platform::AlertControllerStyle::alert);
  std::weak_ptr<SwipeIndicateViewController> weak = sharedAs<SwipeIndicateViewController>();
  std::weak_ptr<platform::AlertController> weakAlert = alert;
  // Action indexes follow the button order. With {kCancelTitle, kReswipeTitle}, index 0 is cancel
  // and index 1 is re-swipe.
  for (size_t i = 0; i < buttons.size(); ++i) {
    alert->addAction(std::make_shared<platform::AlertAction>(
        buttons[i], platform::AlertActionStyle::defaultStyle, [weak, weakAlert, i](platform::AlertAction&) {
          auto s = weak.lock();
          auto a = weakAlert.lock();
          if (s && a) s->alertViewClickedButtonAtIndex(*a, i);
        }));
  }
  // Only one alert can wait at a time. Calling showAlert again before the first is presented
  // replaces it.
  wantedAlert_ = alert;
  presentWantedAlert();
  return alert;
}

void SwipeIndicateViewController::presentWantedAlert() {
  auto alert = wantedAlert_;
  if (!alert) return;
  // Shown over whatever the wizard shows, once a presentation or dismissal under way (an
  // alert going away) has ended.
  platform::ViewController* host = wizardCtrl() ? static_cast<platform::ViewController*>(wizardCtrl()) : this;
  while (auto above = host->presentedViewController()) {
    if (above->isBeingDismissed()) break;
    host = above.get();
  }
  // On success the pending alert is cleared. Otherwise the check is tried again after
  // kPresentRetrySeconds, rereading wantedAlert_ so that an alert dismissed or replaced in the
  // meantime is respected.
  if (!host->isInPresentationTransition() && host->present(alert, true)) {
    wantedAlert_.reset();
    return;
  }
  std::weak_ptr<SwipeIndicateViewController> weak = sharedAs<SwipeIndicateViewController>();
  platform::RunLoop::main().postAfter(platform::seconds(kPresentRetrySeconds), [weak] {
    if (auto s = weak.lock()) s->presentWantedAlert();
  });
}

// --- leaving --------------------------------------------------------------------------------

void SwipeIndicateViewController::closeBtnTouchHandler() {
  // The order is: stop the animation, stop the processor, stop receiving context callbacks, then
  // cancel the wizard.
  stopAnimate();
  auto* wizard = wizardCtrl();
  if (wizard && wizard->processor()) wizard->processor()->stop();
  leaveContext();
  wizard_steps::cancelWizardFrom(*this);
}

// --- card applications ----------------------------------------------------------------------

void SwipeIndicateViewController::swiperLoadedCardApps(const std::shared_ptr<VLBaseSwiper>& swiper,
                                                       const std::vector<std::shared_ptr<CardAppObj>>& apps) {
  dismissReswipeAlert();
  supportApps_ = apps;
  auto* wizard = wizardCtrl();
  if (wizard && wizard->cardAppFilterBlock()) {
    const auto& filter = wizard->cardAppFilterBlock();
    bool goOn = true;
    for (const auto& app : apps) {
      // Rejected apps are erased from the copy in supportApps_. When the filter clears goOn,
      // checking stops and the remaining apps all stay. With apps A, B and C, rejecting A and
      // clearing goOn keeps B and C.
      if (!filter(app, &goOn)) supportApps_.erase(std::find(supportApps_.begin(), supportApps_.end(), app));
      if (!goOn) break;
    }
  }
  auto driver = swiper ? swiper : currentDriver();
  // With no app left, an alert is shown, and any of its buttons closes the step.
  if (supportApps_.empty()) {
    notSupportCardAlert_ = showAlert(std::string("提示"), kNoAllowedAppText, {kConfirmTitle});
    return;
  }
  // A single app is set on the driver without asking the user.
  if (supportApps_.size() == 1) {
    if (driver) driver->setApplication(supportApps_.front());
    return;
  }
  auto chooser = std::dynamic_pointer_cast<SwipeSelectCardApplicationController>(
      platform::Storyboard::instantiate(wizard_steps::kStoryboard, SwipeSelectCardApplicationController::kSceneId));
  // If the chooser scene cannot be created, nothing follows.
  if (!chooser) return;
  chooser->setCardApps(supportApps_);
  chooser->setSelectDelegate(std::dynamic_pointer_cast<SelectCardAppCtrlDelegate>(shared()));
  if (auto* nav = navigationController()) nav->pushViewController(chooser, true);
}

void SwipeIndicateViewController::selectControllerDidSelectItem(SwipeSelectCardApplicationController&,
                                                                const std::shared_ptr<CardAppObj>& item) {
  // The chosen app goes to the current driver, not to the swiper that reported the apps.
  if (auto driver = currentDriver()) driver->setApplication(item);
}
