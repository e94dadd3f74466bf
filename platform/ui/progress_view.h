/*
 * A view that holds a clamped progress value and an optional tint.
 */
#pragma once
// A progress bar from 0 to 1.
#include <optional>

#include "platform/ui/view.h"

namespace platform {

class ProgressView : public View {
 public:
  using View::View;

  double progress() const { return progress_; }
  // Clamped to 0 … 1.
  virtual void setProgress(double progress, bool animated = false);
  std::optional<Color> progressTintColor() const { return tint_; }
  void setProgressTintColor(std::optional<Color> c) { tint_ = c; }

  void describe(ScreenText& out) const override;

 private:
  // Always within 0 … 1 once set through setProgress.
  double progress_ = 0;
  // Empty means no tint has been set.
  std::optional<Color> tint_;
};

}  // namespace platform
