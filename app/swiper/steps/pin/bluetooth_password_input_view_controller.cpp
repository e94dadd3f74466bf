/*
 * Shows the prompt to type the PIN on the reader. It takes the reading context through the
 * wizard's context key and answers the session as a context delegate. When the session is about to
 * encrypt, it segues to "toLastStep2" and hands the context on, and once it is taken off its
 * parent it leaves the context's delegates.
 */
#include "app/swiper/steps/pin/bluetooth_password_input_view_controller.h"

#include "app/swiper/steps/wizard_step_support.h"
#include "app/swiper/swiper_context.h"
#include "platform/ui/label.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/view.h"

BluetoothPasswordInputViewController::BluetoothPasswordInputViewController() {
  wizard_steps::defineContextKey(
      *this, [this](std::shared_ptr<VLSwiperContext> c) { setSwiperContext(std::move(c)); },
      [this] { return swiperContext_; });
}

BluetoothPasswordInputViewController::~BluetoothPasswordInputViewController() = default;

void BluetoothPasswordInputViewController::setSwiperContext(std::shared_ptr<VLSwiperContext> context) {
  wizard_steps::switchContext(*this, swiperContext_, std::move(context));
}

SwipeWizardsController* BluetoothPasswordInputViewController::wizardCtrl() const { return wizard_steps::wizardOf(*this); }

void BluetoothPasswordInputViewController::loadView() {
  auto root = std::make_shared<platform::View>(platform::Rect{0, 0, 320, 568});
  auto label = std::make_shared<platform::Label>();
  label->setFrame({20, 200, 280, 30});
  label->setText(kPromptText);
  root->addSubview(label);
  setView(root);
}

void BluetoothPasswordInputViewController::didMoveToParentViewController(platform::ViewController* parent) {
  // A null parent means the controller has left the wizard's stack, so from then on it stops
  // receiving the session's events.
  if (!parent && swiperContext_) swiperContext_->removeDelegate(sharedAs<BluetoothPasswordInputViewController>());
}

std::optional<bool> BluetoothPasswordInputViewController::processWillBeginEncrypt(VLSwiperProcess&,
                                                                                  const std::shared_ptr<SwipeInfo>&) {
  // The segue is started before true goes back to the session.
  performSegue("toLastStep2");
  return true;
}

void BluetoothPasswordInputViewController::prepareForSegue(platform::StoryboardSegue& segue, const std::any&) {
  wizard_steps::handOnContext(segue, swiperContext_);
}
