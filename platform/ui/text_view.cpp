/*
 * Implements the multi-line text view's focus and editing hooks like the text field's, but without
 * control actions. The should-methods of a weakly held delegate can refuse focus and changes, and
 * each did-hook tells the delegate and then posts a notification. setText writes the editor
 * directly, with no delegate call and no notification.
 */
#include "platform/ui/text_view.h"

#include "platform/ui/render/screen_text.h"
#include "platform/ui/ui_notifications.h"

namespace platform {

TextView::TextView() : TextView(Rect{0, 0, 240, 120}) {}
TextView::TextView(Rect frame) : ScrollView(frame) {}
TextView::~TextView() = default;

void TextView::setText(std::string text) { editor_.setText(std::move(text)); }

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  // canBecomeFirstResponder follows isEditable, so a view that is not editable refuses focus.
  if (!canBecomeFirstResponder()) return false;
  if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  return ScrollView::becomeFirstResponder();
}

bool TextView::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
  return ScrollView::resignFirstResponder();
}

void TextView::didBecomeFirstResponder() {
  // Keeps the view alive while the delegate and the notification observers run.
  auto keep = shared();
  if (auto d = delegate()) d->textViewDidBeginEditing(*this);
  postViewNotification(kTextViewTextDidBeginEditing, *this);
}

void TextView::didResignFirstResponder() {
  // Drops any marked range so that it does not carry into the next editing session.
  editor_.setMarkedRange(std::nullopt);
  auto keep = shared();
  if (auto d = delegate()) d->textViewDidEndEditing(*this);
  postViewNotification(kTextViewTextDidEndEditing, *this);
}

bool TextView::allowsChange(TextRange range, const std::string& replacement) {
  auto d = delegate();
  return !d || d->shouldChangeTextInRange(*this, range, replacement);
}

void TextView::announceChange() {
  // The delegate hears of a change before the notification observers do.
  if (auto d = delegate()) d->textViewDidChange(*this);
  postViewNotification(kTextViewTextDidChange, *this);
}

std::string TextView::inputName() const {
  // There is no placeholder here, so the name is the accessibility label, or else the
  // accessibility identifier.
  if (!accessibilityLabel().empty()) return accessibilityLabel();
  return accessibilityIdentifier();
}

void TextView::describe(ScreenText& out) const {
  const auto name = inputName();
  std::string line = name.empty() ? "text:" : "text " + name + ":";
  // Text is shown unmasked: a view named "Notes" holding "hi" while focused reads "text Notes: hi
  // (editing)".
  line += text().empty() ? " _" : " " + text();
  if (isFirstResponder()) line += " (editing)";
  out.text(line);
}

}  // namespace platform
