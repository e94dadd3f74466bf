/*
 * Lays out the navigation bar from its stack of items. It places the top item's left buttons or a
 * built back button, then the title view or a bold label centred in the bar, then the right
 * buttons packed from the trailing edge. setItems links each item's change callback to a relayout
 * and lays out at once, and layoutSubviews rebuilds the view lists every time. describe writes a
 * title line, then a bar line with the left and right captions.
 */
#include "platform/ui/navigation_bar.h"

#include <algorithm>

#include "platform/ui/bar_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/render/screen_text.h"
#include "platform/ui/screen.h"

namespace platform {

// Sits 20 points below the top and spans the width of the main screen.
NavigationBar::NavigationBar() : View(Rect{0, 20, Screen::main().bounds().width, kHeight}) {}

NavigationBar::~NavigationBar() = default;

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, std::function<void()> back) {
  // Items that are replaced lose their callbacks, so they no longer mark this bar for layout.
  for (auto& item : items_) item->setOnChange({});
  items_ = std::move(items);
  back_ = std::move(back);
  for (auto& item : items_) {
    std::weak_ptr<View> weak = weakAs<View>();
    // The bar is held weakly, so an item never keeps it alive; a change only marks it for layout.
    item->setOnChange([weak] {
      if (auto bar = weak.lock()) bar->setNeedsLayout();
    });
  }
  setNeedsLayout();
  // Laid out at once, so backButton() and the subviews match the new top item when this returns.
  layoutIfNeeded();
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
  return items_.empty() ? nullptr : items_.back();
}

void NavigationBar::layoutSubviews() {
  // The views that stay keep their place in the tree (a title view may hold the focus).
  auto previous = subviews();
  leftViews_.clear();
  rightViews_.clear();
  titleView_.reset();
  backButton_.reset();
  auto top = topItem();
  // With no items the bar shows nothing.
  if (!top) {
    removeAllSubviews();
    return;
  }

  if (!top->leftBarButtonItems().empty()) {
    for (auto& item : top->leftBarButtonItems()) {
      if (auto view = item->itemView()) leftViews_.push_back(view);
    }
  } else if (items_.size() > 1 && !top->hidesBackButton()) {
    const auto& below = items_[items_.size() - 2];
    // The item below names the button: the title of its back item, else its own title, else the
    // fixed fallback.
    std::string title = below->backBarButtonItem() ? below->backBarButtonItem()->title() : below->title();
    if (title.empty()) title = "返回";
    backButton_ = std::make_shared<Button>(ButtonType::system);
    backButton_->setTitle("‹ " + title);
    backButton_->setAccessibilityIdentifier("back");
    auto back = back_;
    // The button keeps its own copy of `back`, taken at layout time.
    backButton_->addAction(ControlEvent::touchUpInside, [back](Control&) {
      if (back) back();
    });
    leftViews_.push_back(backButton_);
  }
  for (auto& item : top->rightBarButtonItems()) {
    if (auto view = item->itemView()) rightViews_.push_back(view);
  }
  if (top->titleView()) {
    titleView_ = top->titleView();
  } else {
    auto label = std::make_shared<Label>();
    label->setFont(Font::boldSystem(17));
    label->setText(top->title());
    // The label is sized to its text, so the centring below uses its real width.
    label->sizeToFit();
    titleView_ = label;
  }

  std::vector<std::shared_ptr<View>> shown = leftViews_;
  shown.push_back(titleView_);
  shown.insert(shown.end(), rightViews_.begin(), rightViews_.end());
  // Only views that are no longer shown are removed; the others stay in place in the tree.
  for (auto& view : previous) {
    if (std::find(shown.begin(), shown.end(), view) == shown.end()) view->removeFromSuperview();
  }

  const double width = frame().width;
  // Left views start at x = 8 with 8-point gaps, each centred in the 44-point height; widths 60
  // and 40 land at x 8 and x 76.
  double x = 8;
  for (auto& view : leftViews_) {
    auto f = view->frame();
    view->setFrame({x, (kHeight - f.height) / 2, f.width, f.height});
    x += f.width + 8;
    addSubview(view);
  }
  auto tf = titleView_->frame();
  // The title is centred on the whole bar width, not on the space left between the side views.
  titleView_->setFrame({(width - tf.width) / 2, (kHeight - tf.height) / 2, tf.width, tf.height});
  addSubview(titleView_);
  double right = width - 8;
  // Right views go right to left: in a 320-wide bar a 50-wide first view sits at x 262, and a
  // 30-wide second one at x 224.
  for (auto& view : rightViews_) {
    auto f = view->frame();
    right -= f.width;
    view->setFrame({right, (kHeight - f.height) / 2, f.width, f.height});
    right -= 8;
    addSubview(view);
  }
}

void NavigationBar::describe(ScreenText& out) const {
  auto top = topItem();
  if (!top) return;
  std::string title = top->title();
  // A custom title view that is not a Label supplies its first described line as the title.
  if (titleView_ && !dynamic_cast<const Label*>(titleView_.get())) {
    ScreenText inner;
    titleView_->describe(inner);
    if (!inner.lines().empty()) title = inner.lines().front();
  }
  out.text("== " + title + " ==");
  const auto left = barViewsCaption(leftViews_);
  const auto right = barViewsCaption(rightViews_);
  // No bar line is written when neither side has a caption.
  if (left.empty() && right.empty()) return;
  std::string bar = "bar:";
  if (!left.empty()) bar += " left " + left;
  // A semicolon separates the two sides only when both are present.
  if (!left.empty() && !right.empty()) bar += ";";
  if (!right.empty()) bar += " right " + right;
  out.text(bar);
}

}  // namespace platform
