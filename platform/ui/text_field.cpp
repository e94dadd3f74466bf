/*
 * Implements a one-line text field's focus, editing and description. A focus change first passes
 * the delegate's should-method; the did-hooks then update the editing state, tell the delegate,
 * post a notification and send control actions, in that order. Edits coming through the inherited
 * text input are checked by allowsChange and reported by announceChange, while setText writes the
 * editor directly and reports nothing.
 */
#include "platform/ui/text_field.h"

#include "platform/foundation/utf8.h"
#include "platform/ui/render/screen_text.h"
#include "platform/ui/ui_notifications.h"

namespace platform {

std::string maskedText(const std::string& text) {
  std::string out;
  // The mask has one bullet per unit counted by utf8::length, so "abc" becomes "•••" and empty
  // text gives an empty string.
  for (std::size_t i = 0, n = utf8::length(text); i < n; ++i) out += "•";
  return out;
}

TextField::TextField() : TextField(Rect{0, 0, 200, 30}) {}
TextField::TextField(Rect frame) : Control(frame) {}
TextField::~TextField() = default;

void TextField::setText(std::string text) { editor_.setText(std::move(text)); }

void TextField::setLeftView(std::shared_ptr<View> v) {
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = std::move(v);
  if (leftView_) addSubview(leftView_);
}

void TextField::setRightView(std::shared_ptr<View> v) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = std::move(v);
  if (rightView_) addSubview(rightView_);
}

bool TextField::becomeFirstResponder() {
  // An already focused field answers true without asking the delegate again, and a disabled field
  // refuses before the delegate is consulted.
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  return Control::becomeFirstResponder();
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
  return Control::resignFirstResponder();
}

void TextField::didBecomeFirstResponder() {
  editing_ = true;
  // This clearing writes to the editor directly, so it raises no change notification and no
  // editingChanged action.
  if (clearsOnBegin_) editor_.setText({});
  // Holds a strong reference so the field stays alive through the callbacks below, even if one of
  // them drops its other owners.
  auto keep = shared();
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  postViewNotification(kTextFieldTextDidBeginEditing, *this);
  sendActionsForControlEvents(ControlEvent::editingDidBegin);
}

void TextField::didResignFirstResponder() {
  editing_ = false;
  // Drops any marked range so that it does not carry over into the next editing session.
  editor_.setMarkedRange(std::nullopt);
  auto keep = shared();
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  postViewNotification(kTextFieldTextDidEndEditing, *this);
  sendActionsForControlEvents(ControlEvent::editingDidEnd);
}

bool TextField::allowsChange(TextRange range, const std::string& replacement) {
  auto d = delegate();
  // With no delegate, or with one that has already been destroyed, every change is allowed.
  return !d || d->shouldChangeCharactersInRange(*this, range, replacement);
}

void TextField::announceChange() {
  postViewNotification(kTextFieldTextDidChange, *this);
  sendActionsForControlEvents(ControlEvent::editingChanged);
}

bool TextField::handleReturnKey() {
  auto d = delegate();
  // The key is always reported as handled. editingDidEndOnExit is sent only when there is no
  // delegate or the delegate agrees, and focus is not resigned here.
  if (!d || d->textFieldShouldReturn(*this)) sendActionsForControlEvents(ControlEvent::editingDidEndOnExit);
  return true;
}

bool TextField::paste(const std::string& text) {
  if (!canPerformAction("paste:")) return false;
  return TextInput::paste(text);
}

bool TextField::clearByUser() {
  // An empty field reports false without asking the delegate; unlike setText, a clear that goes
  // through announces the change.
  if (text().empty()) return false;
  if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
  editor_.setText({});
  announceChange();
  return true;
}

std::string TextField::inputName() const {
  if (!placeholder_.empty()) return placeholder_;
  if (!accessibilityLabel().empty()) return accessibilityLabel();
  return accessibilityIdentifier();
}

void TextField::describe(ScreenText& out) const {
  const auto name = inputName();
  // With placeholder "Email", secure entry and text "ab" this reads "field Email: ••"; an empty,
  // disabled field reads "field Email: _ (disabled)"; a field with no name reads "field: _".
  std::string line = name.empty() ? "field:" : "field " + name + ":";
  if (text().empty()) {
    line += " _";
  } else {
    line += " " + (secure_ ? maskedText(text()) : text());
  }
  if (!isEnabled()) line += " (disabled)";
  if (isFirstResponder()) line += " (editing)";
  out.text(line);
}

}  // namespace platform
