/*
 * Places a scaled picture centred in a box at the origin of the bounds' size.
 */
#include "app/core/util/rect_fitting.h"

#include <algorithm>

namespace {

platform::Rect centred(platform::Rect inner, platform::Rect bounds, double scale) {
  const double width = inner.width * scale;
  const double height = inner.height * scale;
  return {(bounds.width - width) / 2, (bounds.height - height) / 2, width, height};
}

}  // namespace

platform::Rect MakeRectAspectFitInsideRect(platform::Rect inner, platform::Rect bounds) {
  // An inner 200×100 in 100×100 bounds gives a scale of min(0.5, 1) = 0.5, so the result is 100×50
  // at (0, 25).
  const double scale = std::min(bounds.width / inner.width, bounds.height / inner.height);
  return centred(inner, bounds, scale);
}

platform::Rect MakeRectFitWidthInsideRect(platform::Rect inner, platform::Rect bounds) {
  return centred(inner, bounds, bounds.width / inner.width);
}
