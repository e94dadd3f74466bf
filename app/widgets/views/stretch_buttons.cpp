/*
 * Two buttons draw stretchable backgrounds. One builds its image from a settable name and cap
 * point and applies it each time it moves to a window. The other sets fixed white images for the
 * normal and highlighted states when it is constructed or loaded from a nib.
 */
#include "app/widgets/views/stretch_buttons.h"

const std::string& NewTVKDefaultStretchButton::bgImgName() {
  if (bgImgName_.empty()) bgImgName_ = "blueButton.png";
  return bgImgName_;
}

platform::Point NewTVKDefaultStretchButton::stretchPoint() {
  // A zero point reads as unset, so caps of exactly 0, 0 cannot be chosen.
  if (stretchPoint_.x == 0 && stretchPoint_.y == 0) stretchPoint_ = {30, 20};
  return stretchPoint_;
}

void NewTVKDefaultStretchButton::didMoveToWindow() {
  platform::Button::didMoveToWindow();
  configBtn();
}

void NewTVKDefaultStretchButton::configBtn() {
  const auto caps = stretchPoint();
  setBackgroundImage(platform::Image::named(bgImgName())->stretchable(caps.x, caps.y), platform::ControlState::normal);
}

NewTVKSendSignNumberButton::NewTVKSendSignNumberButton() { constructInit(); }

NewTVKSendSignNumberButton::NewTVKSendSignNumberButton(platform::Rect frame) : platform::Button(frame) {
  constructInit();
}

void NewTVKSendSignNumberButton::constructInit() {
  setBackgroundImage(platform::Image::named("whitebutton_square.png")->stretchable(9, 0), platform::ControlState::normal);
  setBackgroundImage(platform::Image::named("whitebuttonhover_square.png")->stretchable(9, 0),
                     platform::ControlState::highlighted);
}
