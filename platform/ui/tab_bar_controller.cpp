/*
 * Keeps the child screens, the selected index and the tab bar in step. setViewControllers
 * reparents the children and then reselects. select swaps the shown child's view under the bar,
 * wrapped in appearance transitions while this controller is on screen, and rebuilds the bar's
 * buttons from the children's items. A tap on the bar comes back through a weak pointer into
 * selectTab, which asks the delegate first.
 */
#include "platform/ui/tab_bar_controller.h"

#include <algorithm>

#include "platform/ui/screen.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/view.h"

namespace platform {

TabBarController::TabBarController() = default;
TabBarController::~TabBarController() = default;

TabBar& TabBarController::tabBar() {
  // view() loads the view on first use, which is what creates tabBar_.
  view();
  return *tabBar_;
}

void TabBarController::loadView() {
  const auto bounds = Screen::main().bounds();
  setView(std::make_shared<View>(bounds));
  tabBar_ = std::make_shared<TabBar>();
  // The bar runs along the bottom: on a 320 × 568 screen its frame is 0, 519, 320, 49.
  tabBar_->setFrame({0, bounds.height - TabBar::kHeight, bounds.width, TabBar::kHeight});
  view()->addSubview(tabBar_);
  refreshTabs();
  installSelectedView();
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const {
  // Only the selected child takes part in appearance; with no selection the list is empty.
  if (auto selected = selectedViewController()) return {selected};
  return {};
}

void TabBarController::setViewControllers(std::vector<ViewControllerRef> controllers, bool) {
  auto previous = selectedViewController();
  // Only a fully appeared controller starts the outgoing child's disappearance here, while select
  // also counts an appearing one.
  const bool onScreen = appearance() == Appearance::appeared;
  if (previous && onScreen) previous->beginAppearanceTransition(false, false);
  if (previous) {
    if (auto v = previous->viewIfLoaded(); v && isViewLoaded() && v->superview() == view().get()) v->removeFromSuperview();
  }
  // Every old child is detached, even one that comes back in the new list; it is attached again
  // below.
  for (auto& c : children_) {
    c->willMoveToParentViewController(nullptr);
    c->parent_ = nullptr;
    c->didMoveToParentViewController(nullptr);
  }
  children_.clear();
  for (auto& c : controllers) {
    // Null entries and duplicates are skipped, so indexes count only the kept controllers.
    if (!c || std::find(children_.begin(), children_.end(), c) != children_.end()) continue;
    // A controller taken from another parent leaves that parent first.
    c->removeFromParentViewController();
    c->willMoveToParentViewController(this);
    c->parent_ = this;
    children_.push_back(c);
    c->didMoveToParentViewController(this);
  }
  if (previous && onScreen) previous->endAppearanceTransition();

  std::optional<std::size_t> index;
  // If the previous child sits at position 2 of the new list, index stays 2; if it was dropped,
  // index is 0, or none for an empty list.
  auto it = std::find(children_.begin(), children_.end(), previous);
  if (previous && it != children_.end()) {
    index = static_cast<std::size_t>(it - children_.begin());
  } else if (!children_.empty()) {
    index = 0;
  }
  // Clearing selected_ makes select treat the index as new, so the chosen child's view is
  // installed and its appearance begins.
  selected_.reset();
  select(index);
}

ViewControllerRef TabBarController::selectedViewController() const {
  if (!selected_ || *selected_ >= children_.size()) return nullptr;
  return children_[*selected_];
}

void TabBarController::setSelectedIndex(std::optional<std::size_t> index) {
  // An out-of-range index leaves the selection unchanged; none clears it.
  if (index && *index >= children_.size()) return;
  select(index);
}

void TabBarController::setSelectedViewController(const ViewControllerRef& controller) {
  auto it = std::find(children_.begin(), children_.end(), controller);
  if (it == children_.end()) return;
  select(static_cast<std::size_t>(it - children_.begin()));
}

bool TabBarController::selectTab(std::size_t index) {
  if (index >= children_.size()) return false;
  auto target = children_[index];
  // A refusing delegate stops the tap before any change, and no didSelect is sent.
  if (auto d = delegate(); d && !d->shouldSelectViewController(*this, *target)) return false;
  select(index);
  // didSelect is sent even when the tab was already selected.
  if (auto d = delegate()) d->didSelectViewController(*this, *target);
  return true;
}

void TabBarController::select(std::optional<std::size_t> index) {
  // Reselecting the current index only rebuilds the bar's buttons, with no appearance calls.
  if (index == selected_) {
    refreshTabs();
    return;
  }
  auto previous = selectedViewController();
  selected_ = index;
  auto next = selectedViewController();
  // Both transitions begin before the views are swapped and end after, so each child sees begin,
  // view change, end.
  const bool onScreen = appearance() == Appearance::appeared || appearance() == Appearance::appearing;
  if (onScreen && previous) previous->beginAppearanceTransition(false, false);
  if (onScreen && next) next->beginAppearanceTransition(true, false);
  if (previous && isViewLoaded()) {
    if (auto v = previous->viewIfLoaded(); v && v->superview() == view().get()) v->removeFromSuperview();
  }
  installSelectedView();
  refreshTabs();
  if (onScreen && previous) previous->endAppearanceTransition();
  if (onScreen && next) next->endAppearanceTransition();
}

void TabBarController::refreshTabs() {
  if (!tabBar_) return;
  std::vector<std::shared_ptr<TabBarItem>> items;
  for (auto& c : children_) items.push_back(c->tabBarItemRef());
  // The closure holds the controller weakly: the controller owns the bar, the bar its buttons and
  // the buttons this closure, so a strong pointer would keep the controller alive. A tap after the
  // controller is gone does nothing.
  std::weak_ptr<TabBarController> weak = weakAs<TabBarController>();
  tabBar_->setItems(std::move(items), selected_, [weak](std::size_t i) {
    if (auto tabs = weak.lock()) tabs->selectTab(i);
  });
}

void TabBarController::installSelectedView() {
  auto selected = selectedViewController();
  if (!selected || !isViewLoaded()) return;
  auto container = view();
  auto content = selected->view();
  const auto size = container->frame().size();
  // The child's view fills the space above the bar: in a 320 × 568 container it gets 0, 0, 320,
  // 519.
  content->setFrame({0, 0, size.width, size.height - TabBar::kHeight});
  // Index 0 puts the child's view before the tab bar among the subviews.
  if (content->superview() != container.get()) container->insertSubview(content, 0);
}

}  // namespace platform
