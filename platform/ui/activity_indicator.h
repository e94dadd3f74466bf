/*
 * Declares a view that stays hidden until startAnimating and reports "(busy)" in screen text only
 * while animating.
 */
#pragma once
// The spinning wheel that says "busy".
#include "platform/ui/view.h"

namespace platform {

// whiteLarge gives a 37-wide square frame; white and gray give a 20-wide one.
enum class ActivityIndicatorStyle { whiteLarge, white, gray };

class ActivityIndicator : public View {
 public:
  explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::white);

  ActivityIndicatorStyle style() const { return style_; }
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  // Hidden while stopped (the default).
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool on);

  void describe(ScreenText& out) const override;

 private:
  ActivityIndicatorStyle style_;
  // Set and cleared only by startAnimating and stopAnimating.
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
};

}  // namespace platform
