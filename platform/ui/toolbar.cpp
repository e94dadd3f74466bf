/*
 * Lays out a toolbar's items in one row. layoutSubviews places each item's view from left to
 * right, centred vertically inside 8-point margins, shares the remaining room among flexible
 * spaces, and removes subviews that no longer belong to an item.
 */
#include "platform/ui/toolbar.h"

#include <algorithm>

#include "platform/ui/bar_layout.h"
#include "platform/ui/render/screen_text.h"

namespace platform {

void Toolbar::setItems(std::vector<BarButtonItemRef> items, bool) {
  items_ = std::move(items);
  setNeedsLayout();
  // Layout runs at once, so the new item views are in place when setItems returns; the animated
  // flag is ignored.
  layoutIfNeeded();
}

void Toolbar::layoutSubviews() {
  std::vector<std::shared_ptr<View>> views;
  double fixed = 0;
  int flexible = 0;
  for (auto& item : items_) {
    if (item->systemItem() == BarButtonSystemItem::flexibleSpace && !item->customView()) {
      ++flexible;
      views.push_back(nullptr);
    } else if (auto view = item->itemView()) {
      fixed += view->frame().width;
      views.push_back(view);
    } else {
      views.push_back(nullptr);
    }
  }
  for (auto& view : subviews()) {
    if (std::find(views.begin(), views.end(), view) == views.end()) view->removeFromSuperview();
  }
  // With width 320 and two 60-wide items around one flexible space, spare is 320 − 16 − 120 = 184,
  // so the items sit at x 8 and x 252.
  const double spare = std::max(0.0, frame().width - 16 - fixed);
  double x = 8;
  for (auto& view : views) {
    if (!view) {
      x += flexible > 0 ? spare / flexible : 0;
      continue;
    }
    auto f = view->frame();
    // Keeps the view's size and centres it vertically in the bar.
    view->setFrame({x, (frame().height - f.height) / 2, f.width, f.height});
    x += f.width;
    addSubview(view);
  }
}

void Toolbar::describe(ScreenText& out) const {
  auto caption = barViewsCaption(subviews());
  if (!caption.empty()) out.text("toolbar: " + caption);
}

}  // namespace platform
