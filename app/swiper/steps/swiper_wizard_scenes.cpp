#include "app/swiper/steps/swiper_wizard_scenes.h"

#include "app/swiper/steps/pin/after_pwd_view_controller.h"
#include "app/swiper/steps/pin/bluetooth_password_input_view_controller.h"
#include "app/swiper/steps/pin/password_input_prompt_view_controller.h"
#include "app/swiper/steps/wizard_step_support.h"
#include "platform/ui/storyboard.h"

namespace wizard_steps {

void registerSwiperWizardScenes() {
  using platform::Storyboard;
  Storyboard::registerScene(kStoryboard, PasswordInputPromptViewController::kSceneId,
                            [] { return std::make_shared<PasswordInputPromptViewController>(); });
  Storyboard::registerScene(kStoryboard, BluetoothPasswordInputViewController::kSceneId,
                            [] { return std::make_shared<BluetoothPasswordInputViewController>(); });
  Storyboard::registerScene(kStoryboard, AfterPwdViewController::kSceneId,
                            [] { return std::make_shared<AfterPwdViewController>(); });
  Storyboard::registerSegue(kStoryboard, "swipeIndicate", "toInputPinViewController",
                            PasswordInputPromptViewController::kSceneId);
  Storyboard::registerSegue(kStoryboard, "swipeIndicate", "toIndicateInputPinOnSwiper",
                            BluetoothPasswordInputViewController::kSceneId);
  Storyboard::registerSegue(kStoryboard, PasswordInputPromptViewController::kSceneId, "toLastStep",
                            AfterPwdViewController::kSceneId);
  Storyboard::registerSegue(kStoryboard, BluetoothPasswordInputViewController::kSceneId, "toLastStep2",
                            AfterPwdViewController::kSceneId);
}

namespace {
// The storyboard is part of the bundle: its scenes exist from start-up.
const bool registered = (registerSwiperWizardScenes(), true);
}  // namespace

}  // namespace wizard_steps
