#pragma once
// The bar at the top of a navigation stack: the top screen's title and bar buttons, and a back
// button to the screen below unless the top screen has its own left buttons.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace platform {

class NavigationItem;
class Button;

class NavigationBar : public View {
 public:
  NavigationBar();
  ~NavigationBar() override;

  // The stack's items, bottom first; `back` runs when the back button is tapped.
  void setItems(std::vector<std::shared_ptr<NavigationItem>> items, std::function<void()> back);
  std::shared_ptr<NavigationItem> topItem() const;
  // The default back button of the top item, when it shows one.
  std::shared_ptr<Button> backButton() const { return backButton_; }

  ImageRef backgroundImage() const { return background_; }
  void setBackgroundImage(ImageRef image) { background_ = std::move(image); }
  std::optional<Color> tintColor() const { return tint_; }
  void setTintColor(std::optional<Color> c) { tint_ = c; }

  void layoutSubviews() override;
  void describe(ScreenText& out) const override;
  bool describesSubviews() const override { return false; }

  static constexpr double kHeight = 44;

 private:
  std::vector<std::shared_ptr<NavigationItem>> items_;
  std::function<void()> back_;
  std::shared_ptr<Button> backButton_;
  std::vector<std::shared_ptr<View>> leftViews_;
  std::vector<std::shared_ptr<View>> rightViews_;
  std::shared_ptr<View> titleView_;
  ImageRef background_;
  std::optional<Color> tint_;
};

}  // namespace platform
