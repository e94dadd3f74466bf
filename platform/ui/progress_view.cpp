/*
 * Clamps the stored progress and describes it as a whole percentage.
 */
#include "platform/ui/progress_view.h"

#include <algorithm>

#include "platform/ui/render/screen_text.h"

namespace platform {

void ProgressView::setProgress(double progress, bool) { progress_ = std::clamp(progress, 0.0, 1.0); }

void ProgressView::describe(ScreenText& out) const {
  // The small addition keeps truncation from losing a percent, for example 0.29×100 =
  // 28.999999999999996 becoming 29.
  out.text("progress " + std::to_string(static_cast<int>(progress_ * 100 + 1e-9)) + "%");
}

}  // namespace platform
