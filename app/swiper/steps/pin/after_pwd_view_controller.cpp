/*
 * Builds the waiting screen shown after the PIN, with one label carrying kWaitingText. The context
 * key is defined through wizard_steps with this controller's setter and getter.
 */
#include "app/swiper/steps/pin/after_pwd_view_controller.h"

#include "app/swiper/steps/wizard_step_support.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

AfterPwdViewController::AfterPwdViewController() {
  wizard_steps::defineContextKey(
      *this, [this](std::shared_ptr<VLSwiperContext> c) { setSwiperContext(std::move(c)); },
      [this] { return swiperContext_; });
}

void AfterPwdViewController::loadView() {
  auto root = std::make_shared<platform::View>(platform::Rect{0, 0, 320, 568});
  auto label = std::make_shared<platform::Label>();
  label->setFrame({20, 200, 280, 30});
  label->setText(kWaitingText);
  root->addSubview(label);
  setView(root);
}
