/*
 * Keeps the busy flag and matches the view's visibility to it and to hidesWhenStopped.
 */
#include "platform/ui/activity_indicator.h"

#include "platform/ui/render/screen_text.h"

namespace platform {

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style) : style_(style) {
  // whiteLarge gets a 37 by 37 frame; the other styles get 20 by 20.
  const double side = style == ActivityIndicatorStyle::whiteLarge ? 37 : 20;
  setFrame({0, 0, side, side});
  setHidden(true);
}

void ActivityIndicator::startAnimating() {
  animating_ = true;
  setHidden(false);
}

void ActivityIndicator::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool on) {
  hidesWhenStopped_ = on;
  // While animating, the view stays shown; while stopped, it follows the new setting at once.
  if (!animating_) setHidden(on);
}

void ActivityIndicator::describe(ScreenText& out) const {
  if (animating_) out.text("(busy)");
}

}  // namespace platform
