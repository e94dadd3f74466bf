#pragma once
// A multi-line text view with a placeholder that shows while it is empty, an optional growth
// to fit its text (it never shrinks) and the "完成" keyboard bar.
#include <memory>
#include <string>

#include "platform/ui/text_view.h"

namespace platform {
class Label;
}

class WJTextView : public platform::TextView {
 public:
  explicit WJTextView(platform::Rect frame = {0, 0, 240, 120});
  ~WJTextView() override;

  const std::string& placehoder() const { return placehoder_; }
  void setPlacehoder(const std::string& text);
  platform::Color placehoderColor() const { return placehoderColor_; }
  void setPlacehoderColor(platform::Color color);
  bool isAutoHeight() const { return isAutoHeight_; }
  void setIsAutoHeight(bool on);
  std::shared_ptr<platform::Label> placehoderLabel() const { return placehoderLabel_.lock(); }

  // The placeholder shows exactly while the text is empty.
  void textDidChange();
  void setText(std::string text) override;
  void setFont(platform::Font font) override;
  // A new "完成" bar each time it is asked.
  std::shared_ptr<platform::View> inputAccessoryView() const override;

  void layoutSubviews() override;

 private:
  std::string placehoder_;
  platform::Color placehoderColor_ = platform::Color::lightGray();
  bool isAutoHeight_ = false;
  std::weak_ptr<platform::Label> placehoderLabel_;
  std::shared_ptr<int> observerToken_ = std::make_shared<int>(0);
};
