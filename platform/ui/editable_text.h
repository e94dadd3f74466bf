#pragma once
// The text being edited in a field: its characters, the caret (or selection) and the text an
// input method is still composing. Positions count characters, not bytes.
#include <optional>
#include <string>

#include "platform/ui/ui_types.h"

namespace platform {

class EditableText {
 public:
  const std::string& text() const { return text_; }
  // Replaces everything; the caret goes to the end.
  void setText(std::string text);
  std::size_t length() const { return length_; }

  TextRange selection() const { return selection_; }
  void setSelection(TextRange range);
  const std::optional<TextRange>& markedRange() const { return marked_; }
  void setMarkedRange(std::optional<TextRange> range) { marked_ = range; }

  // The range a keystroke replaces: the composing text, or else the selection.
  TextRange replacementRange() const;
  // The character before the caret, or the selection when there is one.
  TextRange deletionRange() const;
  // Replaces `range` by `text`; the caret follows the inserted text.
  void replace(TextRange range, const std::string& text);

 private:
  TextRange clamp(TextRange range) const;

  std::string text_;
  std::size_t length_ = 0;
  TextRange selection_;
  std::optional<TextRange> marked_;
};

// What the typing verbs need of a field or a text view.
class TextInput {
 public:
  virtual ~TextInput() = default;
  virtual const std::string& inputText() const = 0;
  // Types `text` at the caret, one character at a time, as a person would ("\n" is the
  // return key). Characters the input refuses are dropped.
  virtual void typeText(const std::string& text) = 0;
  virtual void deleteBackward() = 0;
  // Pastes `text` as one change; false when pasting is refused.
  virtual bool paste(const std::string& text) = 0;
  // An input method's composing text, and its commitment as `text`.
  virtual void setMarkedText(const std::string& text) = 0;
  virtual void commitMarkedText(const std::string& text) = 0;
  virtual bool hasMarkedText() const = 0;
  // The name a person sees the input by: placeholder, then accessibility label.
  virtual std::string inputName() const = 0;
};

}  // namespace platform
