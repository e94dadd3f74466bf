/*
 * Walks a view tree depth first, putting each subview before its own subviews, and builds lookups
 * on that list: the first responder among the descendants, and the shown, touchable, editable text
 * inputs sorted by where they sit in the root view. A separate routine shrinks a label's font one
 * point at a time until its wrapped text fits the label's height.
 */
#include "app/widgets/utility_views.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/view.h"

namespace {

void collect(const platform::View& view, UtilityViews::ViewList& out) {
  for (const auto& sub : view.subviews()) {
    out.push_back(sub);
    collect(*sub, out);
  }
}

// Only text fields and text views can count; any other view returns false, even when it is shown
// and touchable.
bool takesInput(const platform::View& view) {
  if (view.isHidden() || !view.isUserInteractionEnabled()) return false;
  if (auto* field = dynamic_cast<const platform::TextField*>(&view)) return field->isEnabled();
  if (auto* text = dynamic_cast<const platform::TextView*>(&view)) return text->isEditable();
  return false;
}

}  // namespace

std::optional<UtilityViews::ViewList> UtilityViews::allSubViews(const std::shared_ptr<platform::View>& view) {
  if (!view) return std::nullopt;
  ViewList out;
  collect(*view, out);
  return out;
}

// The root view itself is never checked, only its descendants, and the first match in depth-first
// order wins.
std::shared_ptr<platform::View> UtilityViews::currentResponseView(const std::shared_ptr<platform::View>& view) {
  auto all = allSubViews(view);
  if (!all) return nullptr;
  for (const auto& v : *all) {
    if (v->isFirstResponder()) return v;
  }
  return nullptr;
}

std::optional<UtilityViews::ViewList> UtilityViews::canBecomeFirstRespondersOrderedInView(
    const std::shared_ptr<platform::View>& view) {
  auto all = allSubViews(view);
  if (!all) return std::nullopt;
  struct Placed {
    platform::Point origin;
    std::shared_ptr<platform::View> view;
  };
  std::vector<Placed> inputs;
  for (const auto& v : *all) {
    if (takesInput(*v)) inputs.push_back({v->convertPointTo({0, 0}, view.get()), v});
  }
  if (inputs.empty()) return std::nullopt;
  // Rows compare by exact y, so inputs at y 50 and 50.5 are not one row. For example, A at (10,
  // 50), B at (200, 20) and C at (5, 50) sort to B, C, A, and identical corners keep tree order.
  std::stable_sort(inputs.begin(), inputs.end(), [](const Placed& a, const Placed& b) {
    return a.origin.y != b.origin.y ? a.origin.y < b.origin.y : a.origin.x < b.origin.x;
  });
  ViewList out;
  for (auto& p : inputs) out.push_back(p.view);
  return out;
}

void UtilityViews::adjustFontSizeWithLable(platform::Label* label, double size) {
  if (!label) return;
  // The first pass measures with the label's current font, and size only takes effect after a
  // miss. Starting at 12 with text that never fits, the font goes to 11, then 10, then 10 is set
  // again and the loop stops with the text still too tall.
  for (;;) {
    label->setNumberOfLines(0);
    const auto frame = label->frame();
    const auto measured = label->sizeThatFits({frame.width, 1000});
    // Measured, the label keeps its former size in whole points.
    label->setFrame({frame.x, frame.y, std::floor(frame.width), std::floor(frame.height)});
    if (measured.height <= label->frame().height) return;
    if (size > 10) {
      size -= 1;
      label->setFont(platform::Font::system(size));
      continue;
    }
    label->setFont(platform::Font::system(size));
    return;
  }
}
