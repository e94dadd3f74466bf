/*
 * Tracks the one shared on-screen keyboard. show sizes it from the responder's input and accessory
 * views and pins them to the bottom of the main screen. It posts will-show at once and did-show
 * after the animation delay; hide posts the matching pair. Each notification carries the begin and
 * end frames and the duration, with frames stored as objects that rectValue builds and
 * rectFromValue reads back.
 */
#include "platform/ui/keyboard.h"

#include "platform/foundation/notification_center.h"
#include "platform/ui/animation.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_notifications.h"
#include "platform/ui/view.h"

namespace platform {

Keyboard& Keyboard::shared() {
  static Keyboard keyboard;
  return keyboard;
}

void Keyboard::show(View& responder) {
  const auto screen = Screen::main().bounds();
  auto accessory = responder.inputAccessoryView();
  auto input = responder.inputView();
  // Without a custom input view the keyboard is kStandardHeight tall, and an accessory adds its
  // own height, e.g. 216 + 44 = 260.
  const double inputHeight = input ? input->frame().height : kStandardHeight;
  const double accessoryHeight = accessory ? accessory->frame().height : 0;
  const double height = inputHeight + accessoryHeight;
  const Rect end{0, screen.height - height, screen.width, height};
  // Showing again while visible moves from the current frame; otherwise the keyboard rises from
  // just below the screen's bottom edge.
  const Rect begin = visible_ ? frame_ : Rect{0, screen.height, screen.width, height};

  visible_ = true;
  frame_ = end;
  type_ = responder.keyboardType();
  // The focused view is held weakly, so the keyboard never keeps it alive.
  focus_ = responder.weakAs<View>();
  accessory_ = std::move(accessory);
  input_ = std::move(input);
  if (accessory_) {
    accessory_->setFrame({0, end.y, screen.width, accessoryHeight});
    accessory_->layoutIfNeeded();
  }
  if (input_) input_->setFrame({0, end.y + accessoryHeight, screen.width, inputHeight});
  post(kKeyboardWillShow, begin, end);
  // If a hide comes before the delay runs out, visible_ is false and the late did-show is skipped.
  UIAnimation::after(kKeyboardSeconds, [this, begin, end] {
    if (visible_) post(kKeyboardDidShow, begin, end);
  });
}

void Keyboard::hide() {
  if (!visible_) return;
  const auto screen = Screen::main().bounds();
  const Rect begin = frame_;
  // Slides straight down, keeping the width and height it had.
  const Rect end{0, screen.height, begin.width, begin.height};
  visible_ = false;
  accessory_.reset();
  input_.reset();
  focus_.reset();
  post(kKeyboardWillHide, begin, end);
  UIAnimation::after(kKeyboardSeconds, [this, begin, end] {
    if (!visible_) post(kKeyboardDidHide, begin, end);
  });
}

// Any delayed did-show or did-hide still pending checks visible_ when it runs.
void Keyboard::reset() {
  visible_ = false;
  frame_ = {};
  accessory_.reset();
  input_.reset();
  focus_.reset();
}

void Keyboard::post(const char* name, Rect begin, Rect end) {
  Value info = Value::object();
  info[kKeyboardFrameBeginUserInfoKey] = rectValue(begin);
  info[kKeyboardFrameEndUserInfoKey] = rectValue(end);
  info[kKeyboardAnimationDurationUserInfoKey] = kKeyboardSeconds;
  NotificationCenter::defaultCenter().post(name, {}, std::move(info));
}

Value rectValue(const Rect& rect) {
  return Value{{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
}

std::optional<Rect> rectFromValue(const Value& value) {
  if (!value.is_object()) return std::nullopt;
  for (const char* key : {"x", "y", "width", "height"}) {
    // A missing or non-numeric coordinate makes the whole value unreadable.
    if (!value.contains(key) || !value[key].is_number()) return std::nullopt;
  }
  return Rect{value["x"].get<double>(), value["y"].get<double>(), value["width"].get<double>(),
              value["height"].get<double>()};
}

}  // namespace platform
