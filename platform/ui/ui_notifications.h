#pragma once
// Names of the notifications the views post on the default centre. A text notification
// carries the field or text view as its object, as a std::shared_ptr<platform::View>.
#include <memory>

namespace platform {

struct Notification;
class View;

inline constexpr const char* kTextFieldTextDidBeginEditing = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* kTextFieldTextDidChange = "UITextFieldTextDidChangeNotification";
inline constexpr const char* kTextFieldTextDidEndEditing = "UITextFieldTextDidEndEditingNotification";
inline constexpr const char* kTextViewTextDidBeginEditing = "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* kTextViewTextDidChange = "UITextViewTextDidChangeNotification";
inline constexpr const char* kTextViewTextDidEndEditing = "UITextViewTextDidEndEditingNotification";

inline constexpr const char* kKeyboardWillShow = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShow = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHide = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHide = "UIKeyboardDidHideNotification";
// userInfo keys of the keyboard notifications; a frame is {"x", "y", "width", "height"}.
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

// The view a notification carries as its object, or null.
std::shared_ptr<View> notificationView(const Notification& notification);
// Posts `name` on the default centre with `view` as the object.
void postViewNotification(const char* name, View& view);

}  // namespace platform
