/*
 * Runs the wizard step that connects the chosen card reader. The previous step sets the context,
 * the chosen device, its index and an animation view through keys. Setting the context registers
 * this controller as one of the context's delegates, and each appearance calls connect. The
 * results arrive as delegate callbacks: a connection marks the step connected and moves on to the
 * swipe step once the wizard's owner accepts the reader's serial. A plug-in schedules a delayed
 * connect, and cancel destroys the service and ends the wizard.
 */
#include "app/swiper/steps/connecting/swipe_connecting_view_controller.h"

#include "app/core/util/log_manager.h"
#include "app/swiper/base_swiper.h"
#include "app/swiper/steps/connecting/vl_audio_swiper_connecting_view.h"
#include "app/swiper/steps/wizard_step_support.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_service.h"
#include "app/swiper/wizard/swipe_wizards_controller.h"
#include "app/widgets/base/vl_base_view_controller.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"

SwipeConnectingViewController::SwipeConnectingViewController() {
  // The context key goes through setSwiperContext, so a context set by key moves the delegate
  // registration the same way a direct call does.
  wizard_steps::defineContextKey(
      *this, [this](std::shared_ptr<VLSwiperContext> c) { setSwiperContext(c); }, [this] { return swiperContext(); });
  defineKey(
      "selectDevice", [this](const std::any& value) { selectDevice_ = value; },
      [this]() -> std::any { return selectDevice_; });
  defineKey(
      "selectIndex",
      [this](const std::any& value) {
        // A value of another type leaves the previous index in place instead of clearing it.
        if (auto* index = std::any_cast<platform::IndexPath>(&value)) selectIndex_ = *index;
      },
      [this]() -> std::any { return selectIndex_ ? std::any(*selectIndex_) : std::any(); });
  defineKey(
      "connectingAnimationView",
      [this](const std::any& value) {
        // A value that is not a shared_ptr<View> is ignored; a null shared_ptr passes and clears
        // the animation view.
        if (auto* view = std::any_cast<std::shared_ptr<platform::View>>(&value)) setConnectingAnimationView(*view);
      },
      [this]() -> std::any { return animationView_; });
  defineSelector("connect", [this] { connect(); });
}

SwipeConnectingViewController::~SwipeConnectingViewController() {
  // Cancels a pending delayed connect, so no connect is issued for a reader this screen no longer
  // shows.
  if (plugConnect_) plugConnect_->cancel();
  VLLog("[dealloc] wizard connetor dealloc");
  // The context holds its delegates weakly: this entry lapses with the screen.
}

void SwipeConnectingViewController::setSwiperContext(const std::shared_ptr<VLSwiperContext>& context) {
  auto old = swiperContext_.lock();
  // Returning early on the same context keeps the controller from being added as its delegate
  // twice; otherwise the registration moves from the old context to the new one.
  if (old == context) return;
  auto self = sharedAs<SwipeConnectingViewController>();
  if (old) old->removeDelegate(self);
  swiperContext_ = context;
  if (context) context->addDelegate(self);
}

void SwipeConnectingViewController::setConnectingAnimationView(std::shared_ptr<platform::View> view) {
  // A view without the protocol is rejected, so animation() can rely on its cast; null is allowed
  // and clears the view.
  if (view && !dynamic_cast<VLSwipeConnectingViewProtocal*>(view.get())) {
    VLLog("connecting animation view does not animate; ignored");
    return;
  }
  animationView_ = std::move(view);
}

VLSwipeConnectingViewProtocal* SwipeConnectingViewController::animation() const {
  return dynamic_cast<VLSwipeConnectingViewProtocal*>(animationView_.get());
}

std::shared_ptr<VLBaseSwiper> SwipeConnectingViewController::currentDriver() const {
  auto context = swiperContext();
  // Null when there is no context or no service in use; connect treats that as nothing to connect.
  if (!context || !context->usingService()) return nullptr;
  return context->usingService()->currentSwiper();
}

bool SwipeConnectingViewController::isTopStep() const {
  auto* nav = navigationController();
  // Without a navigation controller the step counts as on top.
  return !nav || nav->topViewController().get() == this;
}

// --- view life cycle ------------------------------------------------------------------------

void SwipeConnectingViewController::loadView() {
  // The scene: the static picture of a reader being connected.
  const auto screen = platform::Screen::main().bounds();
  auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, screen.height});
  // A 200×200 picture centred horizontally, 120 pt from the top; e.g. a width of 375 gives x =
  // 87.5.
  auto picture = std::make_shared<platform::ImageView>(platform::Rect{screen.width / 2 - 100, 120, 200, 200});
  picture->setAccessibilityIdentifier("vConnectingImg");
  root->addSubview(picture);
  vConnectingImg_ = picture;
  setView(root);
}

void SwipeConnectingViewController::viewDidLoad() {
  setTitle(kConnectingTitle);
  isConnecting_ = false;
  navigationItem().setHidesBackButton(true);
  std::weak_ptr<SwipeConnectingViewController> weak = sharedAs<SwipeConnectingViewController>();
  VLBaseViewController::addRightBarButtonByTitle(*this, kCancelTitle, [weak] {
    if (auto self = weak.lock()) self->closeSender();
  });

  auto driver = currentDriver();
  // The nib animation is loaded only for audio readers, and only when the previous step handed
  // over no view of its own.
  if (driver && driver->hasCapability(VLSwiperCapabilityAudio) && !animationView_) {
    VLAudioSwiperConnectingView::registerNib();
    auto views = platform::Nib::load(VLAudioSwiperConnectingView::kNibName, this);
    if (!views.empty()) setConnectingAnimationView(views.front());
  }
  if (animationView_) {
    // The animation view replaces the static picture and is centred in the root view.
    if (auto picture = vConnectingImg()) picture->removeFromSuperview();
    const auto bounds = view()->bounds();
    animationView_->setCenter({bounds.width / 2, bounds.height / 2});
    view()->addSubview(animationView_);
  }
}

void SwipeConnectingViewController::viewDidAppear(bool) {
  const auto bounds = view()->bounds();
  view()->setFrame({0, 0, bounds.width, bounds.height});
  // Called on every appearance; the guards in connect keep a second call from starting a second
  // attempt.
  connect();
}

void SwipeConnectingViewController::viewWillDisappear(bool) {
  isConnecting_ = false;
  stopConnectionAnimation();
}

// Once the view is dropped, animation() returns null and later status changes are skipped.
void SwipeConnectingViewController::didReceiveMemoryWarning() { animationView_.reset(); }

void SwipeConnectingViewController::stopConnectionAnimation() {
  if (auto* view = animation()) view->stopAnimating();
}

// --- connecting -----------------------------------------------------------------------------

void SwipeConnectingViewController::connect() {
  // One attempt at a time; a connected step never reconnects until a disconnect clears the flag.
  if (isConnecting_ || isConnected_) return;
  auto context = swiperContext();
  auto driver = currentDriver();
  if (!driver) return;  // no reader chosen: nothing to connect
  isConnecting_ = true;
  if (!driver->hasCapability(VLSwiperCapabilityBluetooth)) {
    // Readers without Bluetooth are connected by the service directly, with no device choice.
    context->usingService()->connectSwiper();
    return;
  }
  if (selectIndex_ && selectDevice_.has_value()) {
    // Bluetooth needs both a chosen device and its index; the row picks the sub-device.
    driver->selectPOSSubDeviceDesc(selectDevice_, selectIndex_->row);
    return;
  }
  // No device yet: the search or the auto-connect hands one over and calls connect again.
  isConnecting_ = false;
}

void SwipeConnectingViewController::swiperDidConnect(const std::shared_ptr<VLBaseSwiper>& swiper) {
  // Once the swipe prompt is on top, a later connection event is not this step's business.
  if (!isTopStep()) return;
  setTitle(kConnectedTitle);
  isConnected_ = true;
  isConnecting_ = false;
  auto* wizard = wizard_steps::wizardOf(*this);
  if (!wizard) return;
  // The cast yields null if this controller is not a wizard step; the owner still receives the
  // call.
  auto self = std::dynamic_pointer_cast<VLSwiperWizardsStep>(shared());
  // The owner may hold the wizard here to check the serial; it calls continueWizards later.
  if (wizard->askOwnerGotCSN(self, swiper ? swiper->csn() : std::string())) continueWizards();
}

void SwipeConnectingViewController::swiperDidDisconnect(const std::shared_ptr<VLBaseSwiper>&, VLSwiperResultRef result) {
  setTitle(kConnectingTitle);
  isConnecting_ = false;
  isConnected_ = false;
  // Only a NotConnected result switches the animation to the plug-in reminder.
  if (auto* view = animation(); view && result && result->code() == VLSwiperResultNotConnected) {
    view->setStatus(VLSwipeConnectingViewProtocal::kStatusPluginRemind);
  }
}

void SwipeConnectingViewController::swiperPlugged(const std::shared_ptr<VLBaseSwiper>&) {
  // Cleared so that a later connect() is not blocked by an attempt that the plug-in superseded.
  isConnecting_ = false;
  if (auto* view = animation()) view->setStatus(VLSwipeConnectingViewProtocal::kStatusConnecting);
  if (plugConnect_) plugConnect_->cancel();
  std::weak_ptr<SwipeConnectingViewController> weak = sharedAs<SwipeConnectingViewController>();
  // A second plug-in inside the delay cancels the earlier timer, so only the last plug-in
  // connects.
  plugConnect_ = platform::RunLoop::main().postAfter(platform::seconds(kPlugConnectDelay), [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->plugConnect_.reset();
    auto context = self->swiperContext();
    if (context && context->usingService()) context->usingService()->connectSwiper();
  });
}

void SwipeConnectingViewController::continueWizards() {
  // The owner may call this later, so the step must still be connected and on top when it does.
  if (!isConnected_ || !isTopStep()) return;
  performSegue(kSegueToSwipe);
}

bool SwipeConnectingViewController::isSuportDisconnect() {
  auto driver = currentDriver();
  // Only audio readers are reported as able to disconnect.
  return driver && driver->hasCapability(VLSwiperCapabilityAudio);
}

void SwipeConnectingViewController::closeSender() {
  // The service is destroyed before the wizard is cancelled.
  if (auto context = swiperContext()) context->destroyService();
  wizard_steps::cancelWizardFrom(*this);
}

void SwipeConnectingViewController::prepareForSegue(platform::StoryboardSegue& segue, const std::any&) {
  // A nested wizard controller is not handed this step's context.
  if (segue.destination && dynamic_cast<SwipeWizardsController*>(segue.destination.get())) return;
  wizard_steps::handOnContext(segue, swiperContext());
}
