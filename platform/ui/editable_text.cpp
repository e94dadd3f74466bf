/*
 * EditableText holds a UTF-8 string together with its character length, its selection and an
 * optional marked range, all counted in characters and clamped to the text. TextInput drives it as
 * a user would. Typing, deleting, pasting and committing composed text pass through userReplace,
 * which asks allowsChange before editing and announces the change afterwards. Marked text written
 * during composition skips that check.
 */
#include "platform/ui/editable_text.h"

#include <algorithm>

#include "platform/foundation/utf8.h"
#include "platform/ui/view.h"

namespace platform {

void EditableText::setText(std::string text) {
  text_ = std::move(text);
  length_ = utf8::length(text_);
  // Setting the text puts the caret at the end and drops any marked range.
  selection_ = {length_, 0};
  marked_.reset();
}

// Clamps the location to the end, then the length to what remains. With 5 characters, {3, 10}
// becomes {3, 2} and {8, 1} becomes {5, 0}.
TextRange EditableText::clamp(TextRange range) const {
  const auto location = std::min(range.location, length_);
  return {location, std::min(range.length, length_ - location)};
}

void EditableText::setSelection(TextRange range) { selection_ = clamp(range); }

TextRange EditableText::replacementRange() const { return marked_ ? clamp(*marked_) : selection_; }

// With no selection, the character before the caret goes, and at the start nothing does; for
// example, a caret at 4 gives {3, 1}.
TextRange EditableText::deletionRange() const {
  if (selection_.length > 0) return selection_;
  if (selection_.location == 0) return {0, 0};
  return {selection_.location - 1, 1};
}

void EditableText::replace(TextRange range, const std::string& text) {
  range = clamp(range);
  const auto before = utf8::substring(text_, 0, range.location);
  const auto after = utf8::substring(text_, range.location + range.length, std::string::npos);
  text_ = before + text + after;
  length_ = utf8::length(text_);
  // The caret lands just after the inserted text. For example, replacing {1, 2} of "hello" with
  // "XY" gives "hXYlo" with the caret at 3.
  selection_ = {range.location + utf8::length(text), 0};
}

namespace {

// Both inputs are views; a delegate called on the way may drop the last other owner.
std::shared_ptr<View> keepAlive(TextInput& input) {
  auto* view = dynamic_cast<View*>(&input);
  return view ? view->shared() : nullptr;
}

}  // namespace

bool TextInput::userReplace(TextRange range, const std::string& text) {
  // Held across the delegate check and the announcement, so the view outlives both.
  auto keep = keepAlive(*this);
  if (!allowsChange(range, text)) return false;
  editor_.replace(range, text);
  announceChange();
  return true;
}

void TextInput::typeText(const std::string& text) {
  auto keep = keepAlive(*this);
  for (const auto& c : utf8::characters(text)) {
    // A newline taken by the return-key handler is not inserted. Every other character ends any
    // composition and replaces the selection, so typing over a selection replaces it with the
    // first character only.
    if (c == "\n" && handleReturnKey()) continue;
    editor_.setMarkedRange(std::nullopt);
    userReplace(editor_.selection(), c);
  }
}

void TextInput::deleteBackward() {
  const auto range = editor_.deletionRange();
  // At the start of the text with no selection, nothing is deleted and the delegate is never
  // asked.
  if (range.length > 0) userReplace(range, {});
}

bool TextInput::paste(const std::string& text) { return userReplace(editor_.replacementRange(), text); }

void TextInput::setMarkedText(const std::string& text) {
  // Composing text replaces the marked range (at first, the selection) and becomes the new marked
  // range, without asking allowsChange. For example, marked {2, 1} replaced by two characters
  // gives marked {2, 2}.
  const auto range = editor_.replacementRange();
  editor_.replace(range, text);
  editor_.setMarkedRange(TextRange{range.location, utf8::length(text)});
  announceChange();
}

void TextInput::commitMarkedText(const std::string& text) {
  // The range is taken before the marked range is cleared, so the commit replaces exactly the
  // composing text.
  const auto range = editor_.replacementRange();
  editor_.setMarkedRange(std::nullopt);
  if (!userReplace(range, text)) {
    // Refused: the composing text goes, as the input method leaves nothing behind.
    editor_.replace(range, {});
    announceChange();
  }
}

}  // namespace platform
