#pragma once
// A button: titles, images and background images per state, and a tap.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/image.h"

namespace platform {

class Label;

enum class ButtonType { custom, system };

class Button : public Control {
 public:
  explicit Button(ButtonType type = ButtonType::custom);
  explicit Button(Rect frame, ButtonType type = ButtonType::custom);
  ~Button() override;

  ButtonType buttonType() const { return type_; }

  void setTitle(std::optional<std::string> title, ControlState state = ControlState::normal);
  // The title set for exactly this state.
  std::optional<std::string> titleForState(ControlState state) const;
  // The title shown now: the current state's, or the normal one.
  std::string currentTitle() const;
  void setTitleColor(std::optional<Color> color, ControlState state = ControlState::normal);
  std::optional<Color> titleColorForState(ControlState state) const;
  void setImage(ImageRef image, ControlState state = ControlState::normal);
  ImageRef imageForState(ControlState state) const;
  ImageRef currentImage() const;
  void setBackgroundImage(ImageRef image, ControlState state = ControlState::normal);
  ImageRef backgroundImageForState(ControlState state) const;
  ImageRef currentBackgroundImage() const;
  // The label that shows the title (its font is the button's title font).
  Label& titleLabel();
  const Label& titleLabel() const;

  EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(EdgeInsets e) { contentInsets_ = e; }
  EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(EdgeInsets e) { titleInsets_ = e; }
  EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(EdgeInsets e) { imageInsets_ = e; }
  bool showsTouchWhenHighlighted() const { return showsTouch_; }
  void setShowsTouchWhenHighlighted(bool on) { showsTouch_ = on; }

  // A person's tap: touch down and touch up inside. False when the button cannot react
  // (disabled, hidden or not accepting touches).
  bool tap();

  // What a person reads on the button: its title, else its accessibility label, else the
  // name of its image.
  std::string caption() const;

  Size sizeThatFits(Size size) const override;
  void describe(ScreenText& out) const override;

 private:
  template <typename T>
  static T forState(const std::map<ControlState, T>& map, ControlState state);

  ButtonType type_;
  std::map<ControlState, std::string> titles_;
  std::map<ControlState, Color> titleColors_;
  std::map<ControlState, ImageRef> images_;
  std::map<ControlState, ImageRef> backgrounds_;
  std::shared_ptr<Label> titleLabel_;
  EdgeInsets contentInsets_;
  EdgeInsets titleInsets_;
  EdgeInsets imageInsets_;
  bool showsTouch_ = false;
};

}  // namespace platform
