#pragma once
// The row of tabs at the bottom of a tab bar controller.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/view.h"

namespace platform {

class Button;
class TabBarItem;

class TabBar : public View {
 public:
  TabBar();
  ~TabBar() override;

  // The tabs, the one shown as selected, and what a tap on tab i does.
  void setItems(std::vector<std::shared_ptr<TabBarItem>> items, std::optional<std::size_t> selected,
                std::function<void(std::size_t)> onTap);
  const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
  std::optional<std::size_t> selectedIndex() const { return selected_; }

  void describe(ScreenText& out) const override;
  bool describesSubviews() const override { return false; }

  static constexpr double kHeight = 49;

 private:
  std::vector<std::shared_ptr<TabBarItem>> items_;
  std::vector<std::shared_ptr<Button>> buttons_;
  std::optional<std::size_t> selected_;
};

}  // namespace platform
