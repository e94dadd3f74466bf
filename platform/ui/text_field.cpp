#include "platform/ui/text_field.h"

#include "platform/ui/render/screen_text.h"
#include "platform/ui/ui_notifications.h"
#include "platform/ui/utf8_chars.h"

namespace platform {

std::string maskedText(const std::string& text) {
  std::string out;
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
  if (clearsOnBegin_) editor_.setText({});
  auto keep = shared();
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  postViewNotification(kTextFieldTextDidBeginEditing, *this);
  sendActionsForControlEvents(ControlEvent::editingDidBegin);
}

void TextField::didResignFirstResponder() {
  editing_ = false;
  editor_.setMarkedRange(std::nullopt);
  auto keep = shared();
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  postViewNotification(kTextFieldTextDidEndEditing, *this);
  sendActionsForControlEvents(ControlEvent::editingDidEnd);
}

bool TextField::userReplace(TextRange range, const std::string& text) {
  auto keep = shared();
  if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, text)) return false;
  editor_.replace(range, text);
  announceChange();
  return true;
}

void TextField::announceChange() {
  postViewNotification(kTextFieldTextDidChange, *this);
  sendActionsForControlEvents(ControlEvent::editingChanged);
}

void TextField::typeText(const std::string& text) {
  auto keep = shared();
  for (const auto& c : utf8::characters(text)) {
    if (c == "\n") {
      auto d = delegate();
      if (!d || d->textFieldShouldReturn(*this)) sendActionsForControlEvents(ControlEvent::editingDidEndOnExit);
      continue;
    }
    editor_.setMarkedRange(std::nullopt);
    userReplace(editor_.selection(), c);
  }
}

void TextField::deleteBackward() {
  const auto range = editor_.deletionRange();
  if (range.length == 0) return;
  userReplace(range, {});
}

bool TextField::paste(const std::string& text) {
  if (!canPerformAction("paste:")) return false;
  return userReplace(editor_.replacementRange(), text);
}

void TextField::setMarkedText(const std::string& text) {
  const auto range = editor_.replacementRange();
  editor_.replace(range, text);
  editor_.setMarkedRange(TextRange{range.location, utf8::length(text)});
  announceChange();
}

void TextField::commitMarkedText(const std::string& text) {
  const auto range = editor_.replacementRange();
  editor_.setMarkedRange(std::nullopt);
  if (!userReplace(range, text)) {
    // Refused: the composing text goes, as the input method leaves nothing behind.
    editor_.replace(range, {});
    announceChange();
  }
}

bool TextField::clearByUser() {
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
