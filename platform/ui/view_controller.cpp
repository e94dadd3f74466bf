/*
 * Gives a controller its view, loaded on first use, its bar items and its place among parent and
 * child controllers. The controller owns its view, while the view holds a raw back pointer that
 * setView and the destructor keep in step. Appearance moves through a four-state cycle, begin then
 * end, and each call is passed on to the children that appear along with the controller. Ancestor
 * lookups walk the raw parent_ pointers.
 */
#include "platform/ui/view_controller.h"

#include <algorithm>

#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/tab_bar_item.h"
#include "platform/ui/view.h"

namespace platform {

ViewController::ViewController() = default;

ViewController::~ViewController() {
  // Clears the back pointer only if it still names this controller, since the view may have been
  // handed to another one.
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
  for (auto& child : children_) child->parent_ = nullptr;
}

std::shared_ptr<View> ViewController::view() {
  if (!view_) {
    loadView();
    // A loadView override that sets no view gets a screen-sized plain view before viewDidLoad
    // runs.
    if (!view_) setView(std::make_shared<View>(Screen::main().bounds()));
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
  view_ = std::move(view);
  if (view_) view_->controller_ = this;
}

void ViewController::loadView() { setView(std::make_shared<View>(Screen::main().bounds())); }

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  if (appearing) {
    // A repeated begin in the same direction is ignored and not passed to the children. For
    // example, appearing while already appeared does nothing.
    if (appearance_ == Appearance::appearing || appearance_ == Appearance::appeared) return;
    // Loads the view before viewWillAppear, so that hook can use it.
    view();
    appearance_ = Appearance::appearing;
    appearanceAnimated_ = animated;
    viewWillAppear(animated);
  } else {
    if (appearance_ == Appearance::disappearing || appearance_ == Appearance::disappeared) return;
    appearance_ = Appearance::disappearing;
    appearanceAnimated_ = animated;
    viewWillDisappear(animated);
  }
  for (auto& child : childrenForAppearance()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
  // keep holds the controller while the did-hooks run, in case one of them drops its last owner.
  auto keep = shared();
  if (appearance_ == Appearance::appearing) {
    appearance_ = Appearance::appeared;
    // Reuses the animated flag saved by the matching begin.
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == Appearance::disappearing) {
    appearance_ = Appearance::disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    // Without a begin in progress, end is a no-op, for the children as well.
    return;
  }
  for (auto& child : childrenForAppearance()) child->endAppearanceTransition();
}

void ViewController::setTitle(std::string title) {
  title_ = std::move(title);
  navigationItem().setTitle(title_);
}

NavigationItem& ViewController::navigationItem() { return *navigationItemRef(); }

std::shared_ptr<NavigationItem> ViewController::navigationItemRef() {
  if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>();
  return navigationItem_;
}

TabBarItem& ViewController::tabBarItem() { return *tabBarItemRef(); }

std::shared_ptr<TabBarItem> ViewController::tabBarItemRef() {
  if (!tabBarItem_) {
    tabBarItem_ = std::make_shared<TabBarItem>();
    // The tab item takes the title only when it is first made; a later setTitle updates only the
    // navigation item.
    tabBarItem_->setTitle(title_);
  }
  return tabBarItem_;
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  // Adding an existing child again is ignored. didMoveToParentViewController is not called here.
  if (!child || child.get() == this || child->parent_ == this) return;
  child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
  if (!parent_) return;
  // self keeps this controller alive while the parent's list, which may own it, erases it.
  auto self = shared();
  auto& list = parent_->children_;
  list.erase(std::remove(list.begin(), list.end(), self), list.end());
  parent_ = nullptr;
  didMoveToParentViewController(nullptr);
}

NavigationController* ViewController::navigationController() const {
  for (auto* p = parent_; p; p = p->parent_) {
    // The nearest ancestor of the type wins; this controller itself is not checked.
    if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
  }
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (auto* p = parent_; p; p = p->parent_) {
    if (auto* tabs = dynamic_cast<TabBarController*>(p)) return tabs;
  }
  return nullptr;
}

}  // namespace platform
