/*
 * Shared plumbing for the step screens. The wizard is found by casting the navigation controller,
 * the context travels as a std::any under kContextKey, and switching contexts moves the screen's
 * delegate membership from the old session to the new one.
 */
#include "app/swiper/steps/wizard_step_support.h"

#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_delegates.h"
#include "app/swiper/wizard/swipe_wizards_controller.h"
#include "platform/ui/storyboard.h"

namespace wizard_steps {

SwipeWizardsController* wizardOf(const platform::ViewController& screen) {
  // Null both when the screen has no navigation controller and when that controller is not a
  // SwipeWizardsController.
  return dynamic_cast<SwipeWizardsController*>(screen.navigationController());
}

void defineContextKey(platform::Object& screen, std::function<void(std::shared_ptr<VLSwiperContext>)> setter,
                      std::function<std::shared_ptr<VLSwiperContext>()> getter) {
  screen.defineKey(
      kContextKey,
      [setter = std::move(setter)](const std::any& value) {
        // A value of any other type, or an empty any, is ignored, so the setter is not called.
        if (auto* context = std::any_cast<std::shared_ptr<VLSwiperContext>>(&value)) setter(*context);
      },
      [getter = std::move(getter)]() -> std::any { return getter(); });
}

void switchContext(platform::Object& screen, std::shared_ptr<VLSwiperContext>& held,
                   std::shared_ptr<VLSwiperContext> next) {
  // Setting the same session again neither removes nor re-adds the delegate.
  if (next == held) return;
  // The screen must be owned by a shared_ptr and must derive from VLSwiperContextDelegate.
  // Otherwise delegate is null, and both add and remove do nothing because the context ignores
  // null delegates.
  auto delegate = std::dynamic_pointer_cast<VLSwiperContextDelegate>(screen.sharedAs<platform::Object>());
  if (held) held->removeDelegate(delegate);
  held = std::move(next);
  if (held) held->addDelegate(delegate);
}

void handOnContext(platform::StoryboardSegue& segue, const std::shared_ptr<VLSwiperContext>& context) {
  // Destinations that do not define the key are skipped, so no unknown key is ever set on them.
  if (segue.destination && segue.destination->respondsToKey(kContextKey))
    segue.destination->setValueForKey(kContextKey, context);
}

void cancelWizardFrom(const platform::ViewController& screen) {
  if (auto* wizard = wizardOf(screen)) wizard->userDidCancelSwipeFromStep();
}

}  // namespace wizard_steps
