/*
 * Stores width, height and centring constraints as values associated with the view under fixed
 * string keys. Each add call re-applies all of them at once by rewriting the view's frame. apply
 * reads the values back through the same getters, so what is stored and what is laid out stay in
 * step.
 */
#include "app/widgets/popup/layout_constraints.h"

#include <any>
#include <string>

#include "platform/ui/view.h"

namespace {

constexpr const char* kWidthKey = "layout.width";
constexpr const char* kHeightKey = "layout.height";
constexpr const char* kCentredKey = "layout.centred";

// Yields nothing both when the key is absent and when the stored value is not a double, so a value
// of any other type counts as no constraint.
std::optional<double> number(const platform::View& view, const char* key) {
  const std::any* value = view.associatedValue(key);
  if (!value) return std::nullopt;
  if (const auto* d = std::any_cast<double>(value)) return *d;
  return std::nullopt;
}

}  // namespace

void LayoutConstraints::addWidthConstraint(platform::View& view, double width) {
  view.setAssociatedValue(kWidthKey, width);
  apply(view);
}

void LayoutConstraints::addHeightConstraint(platform::View& view, double height) {
  view.setAssociatedValue(kHeightKey, height);
  apply(view);
}

std::optional<double> LayoutConstraints::widthConstraint(const platform::View& view) {
  return number(view, kWidthKey);
}

std::optional<double> LayoutConstraints::heightConstraint(const platform::View& view) {
  return number(view, kHeightKey);
}

void LayoutConstraints::addCentringConstraints(platform::View& view) {
  view.setAssociatedValue(kCentredKey, true);
  apply(view);
}

bool LayoutConstraints::isCentredInSuperview(const platform::View& view) {
  // Only the key's presence counts, not the bool stored under it.
  return view.associatedValue(kCentredKey) != nullptr;
}

void LayoutConstraints::apply(platform::View& view) {
  auto frame = view.frame();
  if (auto w = widthConstraint(view)) frame.width = *w;
  if (auto h = heightConstraint(view)) frame.height = *h;
  // Size is set first, so centring uses the new size: a 300×80 view in a 320×480 superview lands
  // at x 10, y 200. Without a superview the origin is left as it was.
  if (isCentredInSuperview(view) && view.superview()) {
    const auto outer = view.superview()->bounds();
    frame.x = (outer.width - frame.width) / 2;
    frame.y = (outer.height - frame.height) / 2;
  }
  // Writing only on a change avoids a frame update when the constraints already hold.
  if (!(frame == view.frame())) view.setFrame(frame);
}
