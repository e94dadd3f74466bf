/*
 * Declares a toolbar view that holds bar button items and lays out their views itself whenever the
 * items change.
 */
#pragma once
// A toolbar: a row of bar button items (the keyboard's "完成" bar is one).
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/bar_button_item.h"
#include "platform/ui/view.h"

namespace platform {

enum class BarStyle { defaultStyle, black };

class Toolbar : public View {
 public:
  using View::View;

  const std::vector<BarButtonItemRef>& items() const { return items_; }
  void setItems(std::vector<BarButtonItemRef> items, bool animated = false);
  // Style and translucency are only stored; layoutSubviews and describe in this class do not read
  // them.
  BarStyle barStyle() const { return style_; }
  void setBarStyle(BarStyle s) { style_ = s; }
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool on) { translucent_ = on; }

  void layoutSubviews() override;
  void describe(ScreenText& out) const override;
  // describe already folds the item views into a single toolbar line.
  bool describesSubviews() const override { return false; }

 private:
  std::vector<BarButtonItemRef> items_;
  BarStyle style_ = BarStyle::defaultStyle;
  bool translucent_ = true;
};

}  // namespace platform
