/*
 * Each setter stores its value, then calls changed, which runs the onChange_ callback when one is
 * set; the animated flags are accepted and not used.
 */
#include "platform/ui/navigation_item.h"

namespace platform {

void NavigationItem::changed() {
  if (onChange_) onChange_();
}

void NavigationItem::setTitle(std::string title) {
  title_ = std::move(title);
  changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
  titleView_ = std::move(view);
  changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItemRef item, bool) {
  // The single-item setter replaces the whole side with zero or one button, so a null item clears
  // it.
  left_.clear();
  if (item) left_.push_back(std::move(item));
  changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItemRef> items, bool) {
  left_ = std::move(items);
  changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItemRef item, bool) {
  // Replaces all right buttons in the same way as the left-side setter.
  right_.clear();
  if (item) right_.push_back(std::move(item));
  changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItemRef> items, bool) {
  right_ = std::move(items);
  changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
  hidesBack_ = hides;
  changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItemRef item) {
  backItem_ = std::move(item);
  changed();
}

}  // namespace platform
