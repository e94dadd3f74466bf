/*
 * Builds one button per tab item across the bar's width and describes all tabs as one screen-text
 * line.
 */
#include "platform/ui/tab_bar.h"

#include "platform/ui/button.h"
#include "platform/ui/render/screen_text.h"
#include "platform/ui/tab_bar_item.h"

namespace platform {

TabBar::TabBar() = default;
TabBar::~TabBar() = default;

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items, std::optional<std::size_t> selected,
                      std::function<void(std::size_t)> onTap) {
  // Each call rebuilds every button, dropping the previous buttons and their tap closures.
  removeAllSubviews();
  buttons_.clear();
  items_ = std::move(items);
  selected_ = selected;
  // Buttons share the width equally: a 320-point bar with 4 items gives 80-point buttons at x 0,
  // 80, 160 and 240, so the bar's frame must be set first or every width is 0.
  const double width = items_.empty() ? 0 : frame().width / static_cast<double>(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto button = std::make_shared<Button>(Rect{width * static_cast<double>(i), 0, width, kHeight});
    button->setTitle(items_[i]->title());
    button->setImage(items_[i]->image());
    button->setSelected(selected_ == i);
    button->setTag(items_[i]->tag());
    // The index is captured by value, so each button reports its own tab.
    button->addAction(ControlEvent::touchUpInside, [onTap, i](Control&) {
      if (onTap) onTap(i);
    });
    buttons_.push_back(button);
    addSubview(button);
  }
}

void TabBar::describe(ScreenText& out) const {
  if (items_.empty()) return;
  std::string line = "tabs:";
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const auto& title = items_[i]->title();
    line += i == 0 ? " " : " | ";
    // Titles A and B with index 1 selected and a badge of 3 on B give "tabs: A | *B* (3)".
    line += selected_ == i ? "*" + title + "*" : title;
    if (!items_[i]->badgeValue().empty()) line += " (" + items_[i]->badgeValue() + ")";
  }
  out.text(line);
}

}  // namespace platform
