#pragma once
// The view operations of the shared utilities: walking a view's descendants, finding the one
// being edited, the inputs in reading order, and shrinking a label's font until its text fits.
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Label;
class View;
}  // namespace platform

class UtilityViews {
 public:
  using ViewList = std::vector<std::shared_ptr<platform::View>>;

  // Every descendant, each subview followed by its own descendants; no value for no view.
  static std::optional<ViewList> allSubViews(const std::shared_ptr<platform::View>& view);
  // The descendant that is the first responder.
  static std::shared_ptr<platform::View> currentResponseView(const std::shared_ptr<platform::View>& view);
  // The text fields (shown, touchable, enabled) and text views (shown, touchable, editable)
  // inside the view, top to bottom and then left to right by their top-left corner; no value
  // when there is none.
  static std::optional<ViewList> canBecomeFirstRespondersOrderedInView(const std::shared_ptr<platform::View>& view);
  // Shrinks the label's system font, a point at a time down to `size` 10, until the wrapped
  // text fits the label's height; a text that fits keeps its font.
  static void adjustFontSizeWithLable(platform::Label* label, double size);
};
