/*
 * Builds bar items from a title, an image, a custom view or a system item, and turns any item that
 * is not a space into a view for a bar. itemView makes one system-type Button the first time it is
 * asked for. On every call it copies the item's title, image, enabled flag and tag onto that
 * button and sizes it to fit, so a caller should ask for the view again after changing the item.
 */
#include "platform/ui/bar_button_item.h"

#include "platform/ui/button.h"

namespace platform {

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, std::function<void()> action)
    : title_(std::move(title)), style_(style), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(ImageRef image, BarButtonItemStyle style, std::function<void()> action)
    : style_(style), image_(std::move(image)), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

// Only done and cancel get a title, and done also switches the style to done; spaces and none keep
// an empty title and the plain style.
BarButtonItem::BarButtonItem(BarButtonSystemItem item, std::function<void()> action)
    : system_(item), action_(std::move(action)) {
  if (item == BarButtonSystemItem::done) {
    title_ = "完成";
    style_ = BarButtonItemStyle::done;
  } else if (item == BarButtonSystemItem::cancel) {
    title_ = "取消";
  }
}

BarButtonItem::~BarButtonItem() = default;

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
  return std::make_shared<BarButtonItem>(BarButtonSystemItem::flexibleSpace);
}

bool BarButtonItem::isSpace() const {
  return !customView_ && (system_ == BarButtonSystemItem::flexibleSpace || system_ == BarButtonSystemItem::fixedSpace);
}

void BarButtonItem::trigger() {
  if (!enabled_ || !action_) return;
  // The action is copied before the call, so an action that replaces or clears action_ through
  // setAction does not destroy the function while it is running.
  auto action = action_;
  action();
}

std::shared_ptr<View> BarButtonItem::itemView() {
  if (customView_) return customView_;
  if (isSpace()) return nullptr;
  if (!button_) {
    button_ = std::make_shared<Button>(ButtonType::system);
    // The item owns the button, so the button's action holds the item only weakly to avoid a
    // cycle; once the item is gone a tap does nothing.
    std::weak_ptr<BarButtonItem> weak = weakAs<BarButtonItem>();
    button_->addAction(ControlEvent::touchUpInside, [weak](Control&) {
      if (auto item = weak.lock()) item->trigger();
    });
  }
  button_->setTitle(title_);
  button_->setImage(image_);
  button_->setEnabled(enabled_);
  button_->setTag(tag_);
  button_->sizeToFit();
  return button_;
}

}  // namespace platform
