/*
 * Declares the multi-line text view and its delegate. The view is a scroll view that also takes
 * text input. It holds its delegate weakly, so the delegate's owner must keep the delegate alive;
 * without a delegate, every focus request and every change is allowed. Focus is offered only while
 * the view is editable.
 */
#pragma once
// A multi-line text view, editable or not. Typing posts UITextViewTextDidChangeNotification.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/editable_text.h"
#include "platform/ui/scroll_view.h"

namespace platform {

class TextView;

// Every method has a permissive default, so a delegate overrides only the ones it needs.
class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual bool textViewShouldBeginEditing(TextView& view) { return true; }
  virtual void textViewDidBeginEditing(TextView& view) {}
  virtual bool textViewShouldEndEditing(TextView& view) { return true; }
  virtual void textViewDidEndEditing(TextView& view) {}
  // Answering false refuses a typed, deleted or pasted change over `range`.
  virtual bool shouldChangeTextInRange(TextView& view, TextRange range, const std::string& replacement) {
    return true;
  }
  virtual void textViewDidChange(TextView& view) {}
};

class TextView : public ScrollView, public TextInput {
 public:
  TextView();
  explicit TextView(Rect frame);
  ~TextView() override;

  // The text lives in the inherited editor_, not in a field of this class.
  const std::string& text() const { return editor_.text(); }
  // Virtual so that a subclass can react to changes made by the program, which otherwise reach
  // neither the delegate nor any observer.
  virtual void setText(std::string text);
  virtual void setFont(Font f) { font_ = std::move(f); }
  const Font& font() const { return font_; }
  std::optional<Color> textColor() const { return textColor_; }
  void setTextColor(std::optional<Color> c) { textColor_ = c; }
  bool isEditable() const { return editable_; }
  // Read by canBecomeFirstResponder to decide whether focus may start.
  void setEditable(bool on) { editable_ = on; }
  KeyboardType keyboardType() const override { return keyboardType_; }
  void setKeyboardType(KeyboardType t) { keyboardType_ = t; }
  ReturnKeyType returnKeyType() const { return returnKey_; }
  void setReturnKeyType(ReturnKeyType t) { returnKey_ = t; }

  // Returns null once the delegate has been destroyed; a caller keeps the result only for the
  // length of one call.
  std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextViewDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<View> inputView() const override { return inputView_; }
  void setInputView(std::shared_ptr<View> v) { inputView_ = std::move(v); }
  std::shared_ptr<View> inputAccessoryView() const override { return accessory_; }
  void setInputAccessoryView(std::shared_ptr<View> v) { accessory_ = std::move(v); }

  // Here editability, not an enabled state, decides whether focus may start.
  bool canBecomeFirstResponder() const override { return editable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool showsKeyboard() const override { return true; }

  std::string inputName() const override;

  void describe(ScreenText& out) const override;

 protected:
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;
  bool allowsChange(TextRange range, const std::string& replacement) override;
  void announceChange() override;

 private:
  // The default font is smaller than the text field's size 17.
  Font font_ = Font::system(12);
  std::optional<Color> textColor_ = Color::black();
  bool editable_ = true;
  KeyboardType keyboardType_ = KeyboardType::defaultType;
  ReturnKeyType returnKey_ = ReturnKeyType::defaultKey;
  // Weak, so the view never keeps its delegate alive.
  std::weak_ptr<TextViewDelegate> delegate_;
  std::shared_ptr<View> inputView_;
  std::shared_ptr<View> accessory_;
};

}  // namespace platform
