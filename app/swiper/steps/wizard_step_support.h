#pragma once
// What every step screen of the swipe wizard does alike: find its wizard (the navigation stack
// it sits in), accept the reader session under the key "swiperContext", and hand it on to the
// next step of a segue.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Object;
class ViewController;
struct StoryboardSegue;
}  // namespace platform
class SwipeWizardsController;
class VLSwiperContext;

namespace wizard_steps {

inline constexpr const char* kStoryboard = "SwiperWizard";
inline constexpr const char* kContextKey = "swiperContext";

// The wizard the screen sits in; null outside one.
SwipeWizardsController* wizardOf(const platform::ViewController& screen);
// Defines the key "swiperContext" (a std::shared_ptr<VLSwiperContext>) on the screen.
void defineContextKey(platform::Object& screen, std::function<void(std::shared_ptr<VLSwiperContext>)> setter,
                      std::function<std::shared_ptr<VLSwiperContext>()> getter);
// Makes `next` the session held in `held`; the screen (a VLSwiperContextDelegate) leaves the
// delegates of the former session and joins those of `next`.
void switchContext(platform::Object& screen, std::shared_ptr<VLSwiperContext>& held,
                   std::shared_ptr<VLSwiperContext> next);
// Gives the segue's destination the context, when it takes one.
void handOnContext(platform::StoryboardSegue& segue, const std::shared_ptr<VLSwiperContext>& context);
// The owner hears userDidCancelSwipeController: with the wizard, when there is one.
void cancelWizardFrom(const platform::ViewController& screen);

}  // namespace wizard_steps
