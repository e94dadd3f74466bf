/*
 * Keeps per-state maps of titles, title colors, images and background images, and resolves what is
 * shown from the control's current state, falling back to the normal entry. The title label is
 * refreshed from currentTitle whenever a title is set or the label is asked for. caption,
 * sizeThatFits and describe read the resolved values directly. tap simulates a touch by
 * highlighting around the touchDown actions and clearing it before the touchUpInside actions.
 */
#include "platform/ui/button.h"

#include <algorithm>

#include "platform/ui/label.h"
#include "platform/ui/render/screen_text.h"
#include "platform/ui/text_metrics.h"

namespace platform {

Button::Button(ButtonType type) : type_(type), titleLabel_(std::make_shared<Label>()) {
  // System buttons get a system font of size 15, custom ones size 18.
  titleLabel_->setFont(Font::system(type == ButtonType::system ? 15 : 18));
}

Button::Button(Rect frame, ButtonType type) : Button(type) { setFrame(frame); }

Button::~Button() = default;

// Looks up the exact state first, then normal, then falls back to a default value. For example,
// with only a normal title "OK", a disabled button's current title is "OK"; with no titles at all
// it is the empty string, and for images it is a null ImageRef.
template <typename T>
T Button::forState(const std::map<ControlState, T>& map, ControlState state) {
  auto it = map.find(state);
  if (it != map.end()) return it->second;
  it = map.find(ControlState::normal);
  return it != map.end() ? it->second : T{};
}

// Passing nullopt removes this state's entry, so the state falls back to the normal title again.
void Button::setTitle(std::optional<std::string> title, ControlState state) {
  if (title) {
    titles_[state] = std::move(*title);
  } else {
    titles_.erase(state);
  }
  titleLabel_->setText(currentTitle());
}

std::optional<std::string> Button::titleForState(ControlState state) const {
  auto it = titles_.find(state);
  if (it == titles_.end()) return std::nullopt;
  return it->second;
}

std::string Button::currentTitle() const { return forState(titles_, state()); }

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
  if (color) {
    titleColors_[state] = *color;
  } else {
    titleColors_.erase(state);
  }
}

std::optional<Color> Button::titleColorForState(ControlState state) const {
  auto it = titleColors_.find(state);
  if (it == titleColors_.end()) return std::nullopt;
  return it->second;
}

void Button::setImage(ImageRef image, ControlState state) {
  if (image) {
    images_[state] = std::move(image);
  } else {
    images_.erase(state);
  }
}

ImageRef Button::imageForState(ControlState state) const {
  auto it = images_.find(state);
  return it == images_.end() ? nullptr : it->second;
}

ImageRef Button::currentImage() const { return forState(images_, state()); }

void Button::setBackgroundImage(ImageRef image, ControlState state) {
  if (image) {
    backgrounds_[state] = std::move(image);
  } else {
    backgrounds_.erase(state);
  }
}

ImageRef Button::backgroundImageForState(ControlState state) const {
  auto it = backgrounds_.find(state);
  return it == backgrounds_.end() ? nullptr : it->second;
}

ImageRef Button::currentBackgroundImage() const { return forState(backgrounds_, state()); }

Label& Button::titleLabel() {
  // Button does not override the state setters, so enabling, highlighting or selecting never
  // updates the label; it is brought up to date here on each access, in the const overload too.
  titleLabel_->setText(currentTitle());
  return *titleLabel_;
}

const Label& Button::titleLabel() const {
  titleLabel_->setText(currentTitle());
  return *titleLabel_;
}

bool Button::tap() {
  if (!isEnabled() || !isUserInteractionEnabled() || !isShownInTree()) return false;
  // Holds a strong reference so that an action dropping the last other owner cannot destroy the
  // button in the middle of the tap.
  auto keep = shared();
  // touchDown actions see the highlighted state and its title; touchUpInside actions run after the
  // highlight is cleared.
  setHighlighted(true);
  sendActionsForControlEvents(ControlEvent::touchDown);
  setHighlighted(false);
  sendActionsForControlEvents(ControlEvent::touchUpInside);
  return true;
}

std::string Button::caption() const {
  auto title = currentTitle();
  if (!title.empty()) return title;
  if (!accessibilityLabel().empty()) return accessibilityLabel();
  // Images count only when they have a name; with no title, no labels and unnamed images, the
  // caption falls through to the identifier and finally to "button".
  if (auto image = currentImage(); image && !image->name().empty()) return "img:" + image->name();
  if (auto image = currentBackgroundImage(); image && !image->name().empty()) return "img:" + image->name();
  if (!accessibilityIdentifier().empty()) return accessibilityIdentifier();
  return "button";
}

Size Button::sizeThatFits(Size) const {
  // Title and image sit side by side: widths add and the taller one sets the height, while a
  // background image can only enlarge the box. For example, a 40x18 title with a 20x20 image gives
  // 60x20 before the content insets are added; the proposed size is ignored.
  const auto title = text::measure(currentTitle(), titleLabel_->font(), 0);
  Size image = currentImage() ? currentImage()->size() : Size{};
  Size content{title.width + image.width, std::max(title.height, image.height)};
  if (auto bg = currentBackgroundImage()) {
    content.width = std::max(content.width, bg->size().width);
    content.height = std::max(content.height, bg->size().height);
  }
  return {content.width + contentInsets_.left + contentInsets_.right,
          content.height + contentInsets_.top + contentInsets_.bottom};
}

// Disabled takes precedence over selected, so a disabled, selected button reads "[OK] (disabled)".
void Button::describe(ScreenText& out) const {
  std::string line = "[" + caption() + "]";
  if (!isEnabled()) {
    line += " (disabled)";
  } else if (isSelected()) {
    line += " (selected)";
  }
  out.text(line);
}

}  // namespace platform
