/*
 * Keeps a stack of child screens and shows the top one inside a container view, under a navigation
 * bar. Push, pop, pop-to and set each build the new stack and pass it to changeStack. That method
 * ends any pending transition, sends the parent-move calls, refreshes the bar's items and swaps
 * the top view. When the controller is on screen it also begins appearance transitions, whose end
 * is stored in pendingFinish_ and run by a delayed callback or by the next stack change.
 * layoutTopView is reached from the container's layoutSubviews.
 */
#include "platform/ui/navigation_controller.h"

#include <algorithm>

#include "platform/ui/animation.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_log.h"
#include "platform/ui/view.h"

namespace platform {
namespace {

// The stack's view: it lays the top screen out again when its own size changes.
class NavigationContainerView : public View {
 public:
  // Holds the controller weakly, so the view does not keep it alive; a layout pass after the
  // controller is gone does nothing.
  NavigationContainerView(Rect frame, std::weak_ptr<NavigationController> owner)
      : View(frame), owner_(std::move(owner)) {}
  void layoutSubviews() override {
    if (auto owner = owner_.lock()) owner->layoutTopView();
  }

 private:
  std::weak_ptr<NavigationController> owner_;
};

// The top edge of content laid out below the bar; layoutTopView uses this constant rather than
// reading the bar's frame.
constexpr double kBarBottom = 64;  // status bar and navigation bar

}  // namespace

NavigationController::NavigationController() = default;

// A null root leaves the stack empty; the view is not loaded here.
NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
  if (root) addChildViewController(std::move(root));
}

NavigationController::~NavigationController() = default;

NavigationBar& NavigationController::navigationBar() {
  // Called only for its side effect of loading the view, because bar_ is created in loadView; the
  // dereference below relies on it.
  view();
  return *bar_;
}

void NavigationController::loadView() {
  // weakAs needs this controller to be owned by a shared_ptr.
  setView(std::make_shared<NavigationContainerView>(Screen::main().bounds(), weakAs<NavigationController>()));
  bar_ = std::make_shared<NavigationBar>();
  bar_->setFrame({0, 20, view()->frame().width, NavigationBar::kHeight});
  view()->addSubview(bar_);
  // Applies a hidden state set before the view existed, when setNavigationBarHidden had no bar to
  // touch.
  bar_->setHidden(barHidden_);
  refreshBar();
  installTopView();
}

ViewControllerRef NavigationController::topViewController() const {
  const auto& stack = childViewControllers();
  return stack.empty() ? nullptr : stack.back();
}

ViewControllerRef NavigationController::visibleViewController() const {
  if (auto presented = presentedViewController()) return presented;
  return topViewController();
}

// Only the top screen is forwarded appearance calls; screens below it are not.
std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const {
  if (auto top = topViewController()) return {top};
  return {};
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
  if (!controller) return;
  const auto& stack = childViewControllers();
  // Refuses a screen already in this stack, in another container, or presented.
  if (std::find(stack.begin(), stack.end(), controller) != stack.end() || controller->parentViewController() ||
      controller->presentingViewController()) {
    uiWarning("cannot push a screen that is already in a container or presented");
    return;
  }
  // A copy, because changeStack replaces the children that `stack` refers to.
  auto next = stack;
  next.push_back(std::move(controller));
  changeStack(std::move(next), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  auto stack = childViewControllers();
  // The root is never popped: a stack of one or none is left unchanged.
  if (stack.size() <= 1) return nullptr;
  auto popped = stack.back();
  stack.pop_back();
  changeStack(std::move(stack), animated);
  return popped;
}

std::vector<ViewControllerRef> NavigationController::popToViewController(const ViewControllerRef& controller,
                                                                         bool animated) {
  auto stack = childViewControllers();
  // Example: stack [A,B,C,D], target B gives popped [C,D] and stack [A,B]; a target not in the
  // stack gives an empty result and no change.
  auto it = std::find(stack.begin(), stack.end(), controller);
  if (it == stack.end()) return {};
  std::vector<ViewControllerRef> popped(it + 1, stack.end());
  stack.erase(it + 1, stack.end());
  // Popping to the current top changes nothing and sends no calls.
  if (!popped.empty()) changeStack(std::move(stack), animated);
  return popped;
}

std::vector<ViewControllerRef> NavigationController::popToRootViewController(bool animated) {
  const auto& stack = childViewControllers();
  if (stack.empty()) return {};
  return popToViewController(stack.front(), animated);
}

void NavigationController::setViewControllers(std::vector<ViewControllerRef> controllers, bool animated) {
  std::vector<ViewControllerRef> unique;
  for (auto& c : controllers) {
    // Drops nulls and later duplicates, keeping first-seen order: [A,null,B,A] becomes [A,B].
    if (c && std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(c);
  }
  changeStack(std::move(unique), animated);
}

void NavigationController::changeStack(std::vector<ViewControllerRef> stack, bool animated) {
  // Runs the previous change's end calls first, so every begin sent below is paired with an end
  // before the next begin.
  finishPendingTransition();
  auto self = sharedAs<NavigationController>();
  auto oldTop = topViewController();
  auto newTop = stack.empty() ? nullptr : stack.back();

  // Screens that leave are kept alive until their transition ends.
  std::vector<ViewControllerRef> leaving;
  // Old children absent from the new stack; this vector keeps them alive through the end calls.
  for (auto& c : children_) {
    if (std::find(stack.begin(), stack.end(), c) == stack.end()) leaving.push_back(c);
  }
  for (auto& c : stack) {
    // Every willMove call comes before any parent_ changes, and arriving screens are found by
    // their parent_ still not being this.
    if (c->parent_ != this) c->willMoveToParentViewController(this);
  }
  for (auto& c : leaving) {
    c->willMoveToParentViewController(nullptr);
    c->parent_ = nullptr;
  }
  std::vector<ViewControllerRef> arriving;
  for (auto& c : stack) {
    if (c->parent_ != this) arriving.push_back(c);
    c->parent_ = this;
  }
  children_ = std::move(stack);
  // Leaving screens hear didMove only after children_ no longer holds them.
  for (auto& c : leaving) c->didMoveToParentViewController(nullptr);

  // Without a view there is no bar or content to update, so only the move calls are finished.
  if (!isViewLoaded()) {
    for (auto& c : arriving) c->didMoveToParentViewController(this);
    return;
  }
  refreshBar();
  // Same top (for example a screen inserted below it): no view swap and no appearance calls.
  if (newTop == oldTop) {
    for (auto& c : arriving) c->didMoveToParentViewController(this);
    return;
  }

  // Appearance calls go out only while this controller is appearing or has appeared.
  const bool onScreen = appearance() == Appearance::appeared || appearance() == Appearance::appearing;
  if (onScreen) {
    if (oldTop) oldTop->beginAppearanceTransition(false, animated);
    if (newTop) newTop->beginAppearanceTransition(true, animated);
    if (auto d = delegate(); d && newTop) d->willShowViewController(*this, *newTop, animated);
  }
  if (oldTop) {
    if (auto v = oldTop->viewIfLoaded(); v && v->superview() == view().get()) v->removeFromSuperview();
  }
  installTopView();
  for (auto& c : arriving) c->didMoveToParentViewController(this);
  if (!onScreen) return;

  const unsigned serial = ++transitionSerial_;
  // The pending end is kept by this controller, so it must not keep the controller itself.
  std::weak_ptr<NavigationController> weak = self;
  pendingFinish_ = [weak, oldTop, newTop, leaving, animated] {
    if (oldTop) oldTop->endAppearanceTransition();
    if (newTop) newTop->endAppearanceTransition();
    auto nav = weak.lock();
    if (auto d = nav ? nav->delegate() : nullptr; d && newTop) d->didShowViewController(*nav, *newTop, animated);
  };
  UIAnimation::after(animated ? kTransitionSeconds : 0, [weak, serial] {
    auto nav = weak.lock();
    if (nav && nav->transitionSerial_ == serial) nav->finishPendingTransition();
  });
}

void NavigationController::finishPendingTransition() {
  // Taken out and cleared before running, so it cannot run twice and a change made from inside it
  // finds nothing pending.
  auto finish = std::move(pendingFinish_);
  pendingFinish_ = nullptr;
  if (finish) finish();
}

void NavigationController::refreshBar() {
  if (!bar_) return;
  std::vector<std::shared_ptr<NavigationItem>> items;
  // One item per child, bottom to top; the bar's back action pops with animation and holds the
  // controller weakly.
  for (auto& c : children_) items.push_back(c->navigationItemRef());
  std::weak_ptr<NavigationController> weak = weakAs<NavigationController>();
  bar_->setItems(std::move(items), [weak] {
    if (auto nav = weak.lock()) nav->popViewController(true);
  });
}

void NavigationController::installTopView() {
  auto top = topViewController();
  if (!top || !isViewLoaded()) return;
  auto container = view();
  auto content = top->view();
  // Removes any other child's view still in the container, so only the top's content stays in it.
  for (auto& child : children_) {
    if (child == top) continue;
    if (auto v = child->viewIfLoaded(); v && v->superview() == container.get()) v->removeFromSuperview();
  }
  // After the bar, so that the screen text reads from the top.
  if (content->superview() != container.get()) container->insertSubview(content, bar_ ? 1 : 0);
  // Clearing the stored size makes layoutTopView move the new content even when the container size
  // is unchanged.
  laidOutSize_ = {};
  layoutTopView();
}

void NavigationController::layoutTopView() {
  auto top = topViewController();
  if (!top || !isViewLoaded()) return;
  auto container = viewIfLoaded();
  const auto size = container->frame().size();
  // The bar follows the container width on every pass, before the size check.
  if (bar_) bar_->setFrame({0, 20, size.width, NavigationBar::kHeight});
  // Only a new screen or a new size moves the content: a screen may move its own view
  // (out of the keyboard's way) in between.
  if (size == laidOutSize_) return;
  laidOutSize_ = size;
  // Example: bar shown, top edge not extended, container 320×568 gives content frame
  // {0,64,320,504}; a hidden bar or an extended top edge gives y 0 and full height.
  const bool underBar = !barHidden_ && !(top->edgesForExtendedLayout() & RectEdge::top);
  const double y = underBar ? kBarBottom : 0;
  top->view()->setFrame({0, y, size.width, size.height - y});
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  // The animated flag is not used; before the view loads only the flag is stored.
  barHidden_ = hidden;
  if (bar_) bar_->setHidden(hidden);
  laidOutSize_ = {};
  layoutTopView();
}

}  // namespace platform
