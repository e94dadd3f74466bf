#pragma once
// An item of a navigation bar or a toolbar: a titled button, a custom view, or a space.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/image.h"
#include "platform/ui/object.h"

namespace platform {

class View;
class Button;

enum class BarButtonItemStyle { plain, bordered, done };
enum class BarButtonSystemItem { none, flexibleSpace, fixedSpace, done, cancel };

class BarButtonItem : public Object {
 public:
  BarButtonItem(std::string title, BarButtonItemStyle style, std::function<void()> action);
  BarButtonItem(ImageRef image, BarButtonItemStyle style, std::function<void()> action);
  explicit BarButtonItem(std::shared_ptr<View> customView);
  // A system item; "done" and "cancel" are titled "完成" and "取消".
  BarButtonItem(BarButtonSystemItem item, std::function<void()> action = {});
  ~BarButtonItem() override;

  static std::shared_ptr<BarButtonItem> flexibleSpace();

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  BarButtonItemStyle style() const { return style_; }
  void setStyle(BarButtonItemStyle s) { style_ = s; }
  BarButtonSystemItem systemItem() const { return system_; }
  ImageRef image() const { return image_; }
  std::shared_ptr<View> customView() const { return customView_; }
  void setCustomView(std::shared_ptr<View> view) { customView_ = std::move(view); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  void setAction(std::function<void()> action) { action_ = std::move(action); }
  bool isSpace() const;

  // Runs the action as a tap on the item would.
  void trigger();
  // The view that stands for the item in a bar: the custom view, or a button made once and
  // kept in step with the item. Null for a space.
  std::shared_ptr<View> itemView();

 private:
  std::string title_;
  BarButtonItemStyle style_ = BarButtonItemStyle::plain;
  BarButtonSystemItem system_ = BarButtonSystemItem::none;
  ImageRef image_;
  std::shared_ptr<View> customView_;
  std::shared_ptr<Button> button_;
  std::function<void()> action_;
  bool enabled_ = true;
  int tag_ = 0;
};

using BarButtonItemRef = std::shared_ptr<BarButtonItem>;

}  // namespace platform
