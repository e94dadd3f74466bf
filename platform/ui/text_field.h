#pragma once
// A one-line text field: text or placeholder, secure entry, a keyboard of some type, a delegate
// that may refuse changes, and the focus that brings up the keyboard. Typing posts
// UITextFieldTextDidChangeNotification; setText does not, as on the phone.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/editable_text.h"

namespace platform {

class TextField;

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField& field) { return true; }
  virtual void textFieldDidBeginEditing(TextField& field) {}
  virtual bool textFieldShouldEndEditing(TextField& field) { return true; }
  virtual void textFieldDidEndEditing(TextField& field) {}
  // Whether the characters in `range` may become `replacement` (typing, deleting, pasting).
  virtual bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) {
    return true;
  }
  virtual bool textFieldShouldClear(TextField& field) { return true; }
  virtual bool textFieldShouldReturn(TextField& field) { return true; }
};

class TextField : public Control, public TextInput {
 public:
  TextField();
  explicit TextField(Rect frame);
  ~TextField() override;

  const std::string& text() const { return editor_.text(); }
  // The program's change: no delegate, no notification.
  virtual void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool on) { secure_ = on; }
  KeyboardType keyboardType() const override { return keyboardType_; }
  void setKeyboardType(KeyboardType t) { keyboardType_ = t; }
  ReturnKeyType returnKeyType() const { return returnKey_; }
  void setReturnKeyType(ReturnKeyType t) { returnKey_ = t; }
  KeyboardAppearance keyboardAppearance() const { return appearance_; }
  void setKeyboardAppearance(KeyboardAppearance a) { appearance_ = a; }
  TextFieldViewMode clearButtonMode() const { return clearMode_; }
  void setClearButtonMode(TextFieldViewMode m) { clearMode_ = m; }
  bool clearsOnBeginEditing() const { return clearsOnBegin_; }
  void setClearsOnBeginEditing(bool on) { clearsOnBegin_ = on; }
  const Font& font() const { return font_; }
  void setFont(Font f) { font_ = std::move(f); }
  std::optional<Color> textColor() const { return textColor_; }
  void setTextColor(std::optional<Color> c) { textColor_ = c; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  std::shared_ptr<View> leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<View> v);
  std::shared_ptr<View> rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<View> v);
  TextFieldViewMode rightViewMode() const { return rightMode_; }
  void setRightViewMode(TextFieldViewMode m) { rightMode_ = m; }

  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }

  // The keyboard's replacement and the bar above it.
  std::shared_ptr<View> inputView() const override { return inputView_; }
  void setInputView(std::shared_ptr<View> v) { inputView_ = std::move(v); }
  std::shared_ptr<View> inputAccessoryView() const override { return accessory_; }
  void setInputAccessoryView(std::shared_ptr<View> v) { accessory_ = std::move(v); }

  bool isEditing() const { return editing_; }

  // Where the text and the edited text lie inside the bounds.
  virtual Rect textRectForBounds(Rect bounds) const { return bounds; }
  virtual Rect editingRectForBounds(Rect bounds) const { return textRectForBounds(bounds); }
  // Whether an editing command ("paste:", "copy:" ...) is offered.
  virtual bool canPerformAction(const std::string& action) const { return true; }

  // Focus.
  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool showsKeyboard() const override { return true; }

  // A person's editing (TextInput); pasting only while "paste:" is offered.
  bool paste(const std::string& text) override;
  std::string inputName() const override;
  // The clear button.
  bool clearByUser();

  void describe(ScreenText& out) const override;
  bool describesSubviews() const override { return false; }

 protected:
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;
  bool allowsChange(TextRange range, const std::string& replacement) override;
  void announceChange() override;
  // Asks the delegate, then ends editing on exit; never a line break.
  bool handleReturnKey() override;

 private:
  std::string placeholder_;
  bool secure_ = false;
  KeyboardType keyboardType_ = KeyboardType::defaultType;
  ReturnKeyType returnKey_ = ReturnKeyType::defaultKey;
  KeyboardAppearance appearance_ = KeyboardAppearance::defaultAppearance;
  TextFieldViewMode clearMode_ = TextFieldViewMode::never;
  TextFieldViewMode rightMode_ = TextFieldViewMode::never;
  bool clearsOnBegin_ = false;
  bool editing_ = false;
  Font font_ = Font::system(17);
  std::optional<Color> textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::natural;
  std::shared_ptr<View> leftView_;
  std::shared_ptr<View> rightView_;
  std::weak_ptr<TextFieldDelegate> delegate_;
  std::shared_ptr<View> inputView_;
  std::shared_ptr<View> accessory_;
};

// "••••" for a secure text of that many characters.
std::string maskedText(const std::string& text);

}  // namespace platform
