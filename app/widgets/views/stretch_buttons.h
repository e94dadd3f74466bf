#pragma once
// Buttons with stretchable background images.
#include <string>

#include "platform/ui/button.h"

// A button on a stretched background image, "blueButton.png" at 30, 20 unless set otherwise;
// the background is applied when the button reaches a window.
class NewTVKDefaultStretchButton : public platform::Button {
 public:
  using platform::Button::Button;

  const std::string& bgImgName();
  void setBgImgName(std::string name) { bgImgName_ = std::move(name); }
  platform::Point stretchPoint();
  void setStretchPoint(platform::Point p) { stretchPoint_ = p; }
  void configBtn();

 protected:
  void didMoveToWindow() override;

 private:
  std::string bgImgName_;
  platform::Point stretchPoint_;
};

// The white "send code" button: white square backgrounds for normal and highlighted.
class NewTVKSendSignNumberButton : public platform::Button {
 public:
  NewTVKSendSignNumberButton();
  explicit NewTVKSendSignNumberButton(platform::Rect frame);
  void awakeFromNib() override { constructInit(); }

 private:
  void constructInit();
};
