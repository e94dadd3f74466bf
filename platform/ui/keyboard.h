#pragma once
// The on-screen keyboard. It comes up when a text input gains focus and goes when focus leaves
// text input, posting the will/did show and hide notifications with its frame so that screens
// can move out of its way. Its accessory view (a toolbar with "完成") sits on top of it.
#include <memory>
#include <optional>

#include "platform/foundation/geometry.h"
#include "platform/foundation/value.h"
#include "platform/ui/ui_types.h"

namespace platform {

class View;

class Keyboard {
 public:
  static Keyboard& shared();

  bool isVisible() const { return visible_; }
  // The keyboard's frame in screen coordinates (input and accessory together).
  Rect frame() const { return frame_; }
  KeyboardType type() const { return type_; }
  std::shared_ptr<View> accessoryView() const { return accessory_; }
  std::shared_ptr<View> customInputView() const { return input_; }
  std::shared_ptr<View> focusedView() const { return focus_.lock(); }

  // Called by the focus machinery of the views.
  void show(View& responder);
  void hide();
  // Gone without notifications (tests between cases).
  void reset();

  // 216 points: the keyboard itself, without accessory.
  static constexpr double kStandardHeight = 216;

 private:
  void post(const char* name, Rect begin, Rect end);

  bool visible_ = false;
  Rect frame_;
  KeyboardType type_ = KeyboardType::defaultType;
  std::shared_ptr<View> accessory_;
  std::shared_ptr<View> input_;
  std::weak_ptr<View> focus_;
};

Value rectValue(const Rect& rect);
std::optional<Rect> rectFromValue(const Value& value);

}  // namespace platform
