/*
 * Keeps the view tree. Each view owns its subviews through shared pointers and holds a raw pointer
 * to its superview, which the destructor clears in the children. Attaching and removing run the
 * will/did hooks and then notifyWindowChange, which compares the window found by walking to the
 * root before and after the change. Keyboard focus lives in the window's weak firstResponder_, and
 * the keyboard is shown or hidden as focus moves. Layout runs top down from layoutIfNeeded, and
 * the layer is made on first use.
 */
#include "platform/ui/view.h"

#include <algorithm>

#include "platform/ui/keyboard.h"
#include "platform/ui/layer.h"
#include "platform/ui/window.h"

namespace platform {

View::View() = default;
View::View(Rect frame) : frame_(frame) {}

View::~View() {
  for (auto& view : subviews_) view->superview_ = nullptr;
}

void View::setFrame(Rect frame) {
  // Only a change of size marks layout; moving the frame leaves the subviews' positions valid.
  const bool resized = frame.width != frame_.width || frame.height != frame_.height;
  frame_ = frame;
  if (layer_) layer_->setFrame(frame);
  if (resized) setNeedsLayout();
}

void View::setCenter(Point c) {
  auto f = frame_;
  f.x = c.x - f.width / 2;
  f.y = c.y - f.height / 2;
  setFrame(f);
}

void View::sizeToFit() {
  auto size = sizeThatFits({frame_.width, frame_.height});
  setFrame({frame_.x, frame_.y, size.width, size.height});
}

Point View::convertPointTo(Point p, const View* other) const {
  // A point in a view's bounds lies at frame.origin + (p - bounds.origin) in its superview.
  Point q = p;
  // Each step adds the view's frame origin minus its bounds origin. For example, a view at (10,20)
  // inside a root scrolled to (0,50) maps (5,5) to (15,25) and then to (15,-25).
  for (const View* v = this; v; v = v->superview_) {
    const auto inner = v->boundsOrigin();
    q.x += v->frame_.x - inner.x;
    q.y += v->frame_.y - inner.y;
  }
  if (!other) return q;
  // Converting to another view subtracts that view's own origin in root coordinates, so both sides
  // are measured through the root.
  const auto origin = other->convertPointTo({0, 0}, nullptr);
  return {q.x - origin.x, q.y - origin.y};
}

Point View::convertPointFrom(Point p, const View* other) const {
  const Point inWindow = other ? other->convertPointTo(p, nullptr) : p;
  // Goes through root coordinates: p is lifted out of other, then this view's own root origin is
  // subtracted.
  const auto origin = convertPointTo({0, 0}, nullptr);
  return {inWindow.x - origin.x, inWindow.y - origin.y};
}

Rect View::convertRectTo(Rect r, const View* other) const {
  auto p = convertPointTo({r.x, r.y}, other);
  // Only the origin is converted; width and height pass through unchanged.
  return {p.x, p.y, r.width, r.height};
}

bool View::isShownInTree() const {
  for (const View* v = this; v; v = v->superview_) {
    // An alpha at or below 0.01 counts as invisible, the same as hidden.
    if (v->hidden_ || v->alpha_ <= 0.01) return false;
  }
  return true;
}

void View::addSubview(std::shared_ptr<View> view) {
  if (!view) return;
  attach(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
  if (!view) return;
  attach(std::move(view), index);
}

void View::attach(std::shared_ptr<View> view, std::size_t index) {
  // Refuses adding a view to itself or to one of its own descendants, which would make a cycle in
  // the tree.
  if (view.get() == this || isDescendantOf(*view)) return;
  // The window is read before anything changes, so notifyWindowChange can tell whether it changed.
  Window* before = view->window();
  if (view->superview_ == this) {
    // Moving within the same superview keeps the window; only the order changes.
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    subviews_.erase(it);
    // The index is clamped after the erase, so an index past the end appends.
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    return;
  }
  if (view->superview_) {
    // keep holds a strong reference because removeFromSuperview drops the old parent's pointer,
    // which may be the last owner.
    auto keep = view;
    view->removeFromSuperview();
  }
  view->willMoveToSuperview(this);
  view->superview_ = this;
  subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
  didAddSubview(*view);
  view->didMoveToSuperview();
  view->notifyWindowChange(before);
  setNeedsLayout();
}

void View::bringSubviewToFront(const View& view) {
  // Reorders only: no hooks run and layout is not marked.
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == &view; });
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  subviews_.push_back(std::move(keep));
}

void View::sendSubviewToBack(const View& view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == &view; });
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), std::move(keep));
}

void View::removeFromSuperview() {
  if (!superview_) return;
  Window* before = window();
  if (before) {
    auto focus = before->firstResponder();
    // If focus is inside the subtree being removed, it is asked to resign. If it refuses, focus is
    // cleared anyway and the keyboard is hidden.
    if (focus && (focus.get() == this || focus->isDescendantOf(*this))) {
      if (!focus->resignFirstResponder()) {
        before->firstResponder_.reset();
        if (focus->showsKeyboard()) Keyboard::shared().hide();
      }
    }
  }
  // self keeps this view alive while the parent's list, possibly its last owner, drops it.
  auto self = shared();
  View* parent = superview_;
  willMoveToSuperview(nullptr);
  parent->willRemoveSubview(*this);
  auto& list = parent->subviews_;
  list.erase(std::remove(list.begin(), list.end(), self), list.end());
  superview_ = nullptr;
  didMoveToSuperview();
  notifyWindowChange(before);
  parent->setNeedsLayout();
}

void View::removeAllSubviews() {
  // Iterates a copy because each removal erases from subviews_.
  auto copy = subviews_;
  for (auto& view : copy) view->removeFromSuperview();
}

bool View::isDescendantOf(const View& view) const {
  for (const View* v = this; v; v = v->superview_) {
    if (v == &view) return true;
  }
  return false;
}

View* View::viewWithTag(int tag) {
  if (tag_ == tag) return this;
  for (auto& view : subviews_) {
    if (auto* found = view->viewWithTag(tag)) return found;
  }
  return nullptr;
}

Window* View::window() const {
  const View* top = this;
  while (top->superview_) top = top->superview_;
  // Only a tree whose root is a Window has a window; a detached tree returns null.
  return dynamic_cast<Window*>(const_cast<View*>(top));
}

void View::notifyWindowChange(Window* before) {
  Window* now = window();
  // Recursion stops where the window is unchanged; otherwise each descendant gets didMoveToWindow,
  // all compared against the same before.
  if (now == before) return;
  didMoveToWindow();
  auto children = subviews_;
  for (auto& view : children) view->notifyWindowChange(before);
}

bool View::isFirstResponder() const {
  Window* w = window();
  return w && w->firstResponder_.lock().get() == this;
}

bool View::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  Window* w = window();
  if (!w) return false;
  if (auto previous = w->firstResponder()) {
    // handingOff_ stops the previous responder's resign from hiding the keyboard, since the new
    // responder may show it straight away.
    w->handingOff_ = true;
    const bool resigned = previous->resignFirstResponder();
    w->handingOff_ = false;
    if (!resigned) return false;
  }
  w->firstResponder_ = weakAs<View>();
  didBecomeFirstResponder();
  // didBecomeFirstResponder may have moved focus elsewhere; in that case this call reports
  // failure.
  if (!isFirstResponder()) return false;
  auto& keyboard = Keyboard::shared();
  if (showsKeyboard()) {
    keyboard.show(*this);
  } else if (keyboard.isVisible()) {
    keyboard.hide();
  }
  return true;
}

bool View::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (!canResignFirstResponder()) return false;
  Window* w = window();
  // w is non-null here, since isFirstResponder is true only with a window.
  w->firstResponder_.reset();
  didResignFirstResponder();
  if (showsKeyboard() && !w->handingOff_) Keyboard::shared().hide();
  return true;
}

bool View::endEditing(bool force) {
  Window* w = window();
  if (!w) return true;
  auto focus = w->firstResponder();
  // Only focus inside this view's subtree is affected; having no focus counts as success.
  if (!focus || !(focus.get() == this || focus->isDescendantOf(*this))) return true;
  if (focus->resignFirstResponder()) return true;
  if (!force) return false;
  w->firstResponder_.reset();
  if (focus->showsKeyboard()) Keyboard::shared().hide();
  return true;
}

void View::layoutIfNeeded() {
  if (needsLayout_) {
    layoutSubviews();
    // Subviews added while laying out do not ask for another pass.
    needsLayout_ = false;
  }
  // A copy is iterated, so a child's layout pass that changes this view's subviews does not
  // disturb the loop.
  auto children = subviews_;
  for (auto& view : children) view->layoutIfNeeded();
}

void View::setNeedsDisplay() { layer().setNeedsDisplay(); }

std::shared_ptr<Layer> View::makeLayer() const { return std::make_shared<Layer>(); }

Layer& View::layer() const { return *layerRef(); }

std::shared_ptr<Layer> View::layerRef() const {
  if (!layer_) {
    layer_ = makeLayer();
    // The layer takes the frame current at creation; later frames reach it through setFrame.
    layer_->setFrame(frame_);
  }
  return layer_;
}

}  // namespace platform
