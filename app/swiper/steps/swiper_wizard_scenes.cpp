/*
 * Builds the graph of the SwiperWizard storyboard. Each step screen is registered with a factory
 * that makes a fresh controller, and each segue joins a source scene and a segue name to a
 * destination scene. The flow runs from the reader choice, optionally through the Bluetooth
 * search, to connecting, then to the swipe prompt. The prompt leads to one of two PIN screens, and
 * both PIN screens end at AfterPwdViewController. No segue in this table leads to the
 * card-application chooser. Registration runs while this file's statics are initialised, through a
 * constant in an anonymous namespace.
 */
#include "app/swiper/steps/swiper_wizard_scenes.h"

#include "app/swiper/steps/connecting/swipe_connecting_view_controller.h"
#include "app/swiper/steps/pin/after_pwd_view_controller.h"
#include "app/swiper/steps/pin/bluetooth_password_input_view_controller.h"
#include "app/swiper/steps/pin/password_input_prompt_view_controller.h"
#include "app/swiper/steps/selector/swiper_selector_view_controller.h"
#include "app/swiper/steps/selector/vl_swipe_search_result_view_controller.h"
#include "app/swiper/steps/swipe/swipe_indicate_view_controller.h"
#include "app/swiper/steps/swipe/swipe_select_card_application_controller.h"
#include "app/swiper/steps/wizard_step_support.h"
#include "platform/ui/storyboard.h"

namespace wizard_steps {

// Each call registers every scene and every segue again. Within each group the scenes are
// registered ahead of the segues that name them.
void registerSwiperWizardScenes() {
  using platform::Storyboard;
  // Reader choice, Bluetooth search and connecting.
  Storyboard::registerScene(kStoryboard, SwiperSelectorViewController::kSceneId,
                            [] { return std::make_shared<SwiperSelectorViewController>(); });
  // The search is optional: the selector can go straight to connecting through kSegueToConnecting.
  Storyboard::registerScene(kStoryboard, VLSwipeSearchResultViewController::kSceneId,
                            [] { return std::make_shared<VLSwipeSearchResultViewController>(); });
  Storyboard::registerScene(kStoryboard, SwipeConnectingViewController::kSceneId,
                            [] { return std::make_shared<SwipeConnectingViewController>(); });
  Storyboard::registerSegue(kStoryboard, SwiperSelectorViewController::kSceneId,
                            SwiperSelectorViewController::kSegueToSearch, VLSwipeSearchResultViewController::kSceneId);
  Storyboard::registerSegue(kStoryboard, SwiperSelectorViewController::kSceneId,
                            SwiperSelectorViewController::kSegueToConnecting, SwipeConnectingViewController::kSceneId);
  Storyboard::registerSegue(kStoryboard, VLSwipeSearchResultViewController::kSceneId,
                            VLSwipeSearchResultViewController::kSegueToConnecting, SwipeConnectingViewController::kSceneId);
  // Connecting ends at the swipe prompt, which starts a new reading session every time it is
  // shown.
  Storyboard::registerSegue(kStoryboard, SwipeConnectingViewController::kSceneId,
                            SwipeConnectingViewController::kSegueToSwipe, SwipeIndicateViewController::kSceneId);
  // Swipe prompt and card-application choice.
  Storyboard::registerScene(kStoryboard, SwipeIndicateViewController::kSceneId,
                            [] { return std::make_shared<SwipeIndicateViewController>(); });
  // The chooser has no segue leading into it in this table.
  Storyboard::registerScene(kStoryboard, SwipeSelectCardApplicationController::kSceneId,
                            [] { return std::make_shared<SwipeSelectCardApplicationController>(); });
  Storyboard::registerScene(kStoryboard, PasswordInputPromptViewController::kSceneId,
                            [] { return std::make_shared<PasswordInputPromptViewController>(); });
  Storyboard::registerScene(kStoryboard, BluetoothPasswordInputViewController::kSceneId,
                            [] { return std::make_shared<BluetoothPasswordInputViewController>(); });
  Storyboard::registerScene(kStoryboard, AfterPwdViewController::kSceneId,
                            [] { return std::make_shared<AfterPwdViewController>(); });
  // These literal names equal SwipeIndicateViewController's kSegueToPinOnPhone and
  // kSegueToPinOnReader. If only one side is changed, a segue performed under the constant no
  // longer finds its destination.
  Storyboard::registerSegue(kStoryboard, SwipeIndicateViewController::kSceneId, "toInputPinViewController",
                            PasswordInputPromptViewController::kSceneId);
  Storyboard::registerSegue(kStoryboard, SwipeIndicateViewController::kSceneId, "toIndicateInputPinOnSwiper",
                            BluetoothPasswordInputViewController::kSceneId);
  // "toLastStep" and "toLastStep2" are separate names used by different source scenes; both end at
  // the same final screen.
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
