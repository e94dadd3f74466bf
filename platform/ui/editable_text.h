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

// A person's editing of a field or a text view, over its EditableText: what the typing verbs
// use. Each change a person makes is first offered to the owner (allowsChange, its delegate) and,
// once made, announced (announceChange).
class TextInput {
 public:
  virtual ~TextInput() = default;
  const std::string& inputText() const { return editor_.text(); }
  // Types `text` at the caret, one character at a time, as a person would ("\n" is the
  // return key). Characters the input refuses are dropped.
  void typeText(const std::string& text);
  void deleteBackward();
  // Pastes `text` as one change; false when pasting is refused.
  virtual bool paste(const std::string& text);
  // An input method's composing text, and its commitment as `text`.
  void setMarkedText(const std::string& text);
  void commitMarkedText(const std::string& text);
  bool hasMarkedText() const { return editor_.markedRange().has_value(); }
  const std::optional<TextRange>& markedTextRange() const { return editor_.markedRange(); }
  TextRange selectedRange() const { return editor_.selection(); }
  // Clamped to the text.
  void setSelectedRange(TextRange r) { editor_.setSelection(r); }
  // The name a person sees the input by: placeholder, then accessibility label.
  virtual std::string inputName() const = 0;

 protected:
  // Whether the characters in `range` may become `replacement`.
  virtual bool allowsChange(TextRange range, const std::string& replacement) = 0;
  virtual void announceChange() = 0;
  // The return key; true when the input acts on it instead of taking a line break.
  virtual bool handleReturnKey() { return false; }

  EditableText editor_;

 private:
  bool userReplace(TextRange range, const std::string& text);
};

}  // namespace platform
