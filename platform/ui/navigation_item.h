#pragma once
// What a screen puts in the navigation bar while it is on top: a title (or a title view),
// bar buttons on the left and right, and whether the back button shows.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/bar_button_item.h"

namespace platform {

class View;

class NavigationItem : public Object {
 public:
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  std::shared_ptr<View> titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> view);

  BarButtonItemRef leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
  void setLeftBarButtonItem(BarButtonItemRef item, bool animated = false);
  const std::vector<BarButtonItemRef>& leftBarButtonItems() const { return left_; }
  void setLeftBarButtonItems(std::vector<BarButtonItemRef> items, bool animated = false);
  BarButtonItemRef rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
  void setRightBarButtonItem(BarButtonItemRef item, bool animated = false);
  const std::vector<BarButtonItemRef>& rightBarButtonItems() const { return right_; }
  void setRightBarButtonItems(std::vector<BarButtonItemRef> items, bool animated = false);
  bool hidesBackButton() const { return hidesBack_; }
  void setHidesBackButton(bool hides, bool animated = false);
  // The item that stands for this screen in the back button of the screen above it.
  BarButtonItemRef backBarButtonItem() const { return backItem_; }
  void setBackBarButtonItem(BarButtonItemRef item);

  // Told of every change (the bar that shows the item lays itself out again).
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  void changed();

  std::string title_;
  std::shared_ptr<View> titleView_;
  std::vector<BarButtonItemRef> left_;
  std::vector<BarButtonItemRef> right_;
  bool hidesBack_ = false;
  BarButtonItemRef backItem_;
  std::function<void()> onChange_;
};

}  // namespace platform
